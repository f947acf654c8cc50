// The access list of a folder for the user alone: full control for its owner, the system and
// the administrators, nothing inherited from the folder above. The program's staging folders
// and the archiver's own (kvunzip -n) are made with it.
#pragma once

inline constexpr wchar_t kPrivateFolderSecurity[] =
    L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
