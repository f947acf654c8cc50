// A record's layout is written once, as a function that visits its fields in stored order;
// decoding and encoding are the two directions of that one visit, and measuring it gives the
// record's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "services/record_file.h"

struct RecordReader {
  const uint8_t* bytes;
  size_t at = 0;
  void Int16(int16_t& value) { value = GetInt16(bytes, Advance(2)); }
  void Int32(int32_t& value) { value = GetInt32(bytes, Advance(4)); }
  void Float(float& value) { value = GetFloat(bytes, Advance(4)); }
  void Char(char& value) { value = static_cast<char>(bytes[Advance(1)]); }
  void Text(std::string& value, size_t width) { value = GetText(bytes, Advance(width), width); }
  // Bytes carried unchanged: read as stored, like a text.
  void Raw(std::string& value, size_t width) { Text(value, width); }
  size_t Advance(size_t width) {
    const size_t offset = at;
    at += width;
    return offset;
  }
};

struct RecordWriter {
  uint8_t* bytes;
  size_t at = 0;
  void Int16(const int16_t& value) { PutInt16(bytes, Advance(2), value); }
  void Int32(const int32_t& value) { PutInt32(bytes, Advance(4), value); }
  void Float(const float& value) { PutFloat(bytes, Advance(4), value); }
  void Char(const char& value) { bytes[Advance(1)] = static_cast<uint8_t>(value); }
  void Text(const std::string& value, size_t width) {
    PutText(bytes, Advance(width), width, value);
  }
  // Bytes carried unchanged: written as they are, padded with zeros rather than blanks.
  void Raw(const std::string& value, size_t width) {
    const size_t offset = Advance(width);
    for (size_t i = 0; i < width; ++i)
      bytes[offset + i] = i < value.size() ? static_cast<uint8_t>(value[i]) : uint8_t{0};
  }
  size_t Advance(size_t width) {
    const size_t offset = at;
    at += width;
    return offset;
  }
};

// Counts the bytes a layout visits.
struct RecordMeasure {
  size_t at = 0;
  template <typename T>
  void Int16(const T&) {
    at += 2;
  }
  template <typename T>
  void Int32(const T&) {
    at += 4;
  }
  template <typename T>
  void Float(const T&) {
    at += 4;
  }
  template <typename T>
  void Char(const T&) {
    at += 1;
  }
  template <typename T>
  void Text(const T&, size_t width) {
    at += width;
  }
  template <typename T>
  void Raw(const T&, size_t width) {
    at += width;
  }
};

template <typename Record, typename Layout>
void DecodeRecord(const uint8_t* bytes, Record& record, Layout layout) {
  RecordReader reader{bytes};
  layout(reader, record);
}

template <typename Record, typename Layout>
void EncodeRecord(const Record& record, uint8_t* bytes, Layout layout) {
  RecordWriter writer{bytes};
  layout(writer, record);
}

template <typename Record, typename Layout>
size_t LayoutSize(Layout layout) {
  RecordMeasure measure;
  const Record record{};
  layout(measure, record);
  return measure.at;
}
