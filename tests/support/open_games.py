"""The first COUNT games of a download packet's current card that start after DAY (YYMMDD) and
have both a favourite and a total, as shell assignments: CARD=n, then Gi (game), Vi (visitor)
and Hi (home) for i = 1..COUNT. Exits 1 when the card has fewer.

Usage: open_games.py PACKET DAY COUNT
"""
import struct
import sys
import zipfile

SCHEDULE_RECORD = 62

packet, today, count = zipfile.ZipFile(sys.argv[1]), sys.argv[2], int(sys.argv[3])
card = int(packet.read("KAVEL.DAT").decode("cp437").split("\r\n")[4])
schedule = packet.read("CARD.%03d" % card)
games = []
for k in range(len(schedule) // SCHEDULE_RECORD):
    record = schedule[SCHEDULE_RECORD * k:SCHEDULE_RECORD * (k + 1)]
    home, visitor, favorite = struct.unpack_from("<hhh", record, 42)
    spread, total = struct.unpack_from("<ff", record, 48)
    if record[2:8].decode("ascii") > today and favorite in (home, visitor) and spread > 0 and total > 0:
        games.append((k + 1, visitor, home))
if len(games) < count:
    sys.exit(1)
print("CARD=%d" % card)
for n, (game, visitor, home) in enumerate(games[:count], 1):
    print("G%d=%d V%d=%d H%d=%d" % (n, game, n, visitor, n, home))
