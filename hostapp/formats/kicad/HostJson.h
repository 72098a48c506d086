#pragma once
// Reading the host's library JSON as its painters do: a field that is
// missing or of another type reads as its default, so an item still goes
// out as far as it can.
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace qh::kicad {

// The text under key, as long as the object lives.
inline std::string_view TextView(const rapidjson::Value& object, const char* key) {
  if (!object.IsObject()) return {};
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString()) return {};
  return {it->value.GetString(), it->value.GetStringLength()};
}

inline std::string Text(const rapidjson::Value& object, const char* key) { return std::string(TextView(object, key)); }

inline long long Number(const rapidjson::Value& object, const char* key, long long fallback) {
  if (!object.IsObject()) return fallback;
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsInt64()) return fallback;
  return it->value.GetInt64();
}

inline bool Flag(const rapidjson::Value& object, const char* key, bool fallback) {
  if (!object.IsObject()) return fallback;
  const auto it = object.FindMember(key);
  return it == object.MemberEnd() || !it->value.IsBool() ? fallback : it->value.GetBool();
}

// The object elements of the array under key (none when it is missing).
class TObjects {
 public:
  class Iterator {
   public:
    Iterator(const rapidjson::Value* at, const rapidjson::Value* end) : at_(at), end_(end) { SkipOthers(); }
    const rapidjson::Value& operator*() const { return *at_; }
    Iterator& operator++() {
      ++at_;
      SkipOthers();
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    void SkipOthers() {
      while (at_ != end_ && !at_->IsObject()) ++at_;
    }
    const rapidjson::Value* at_;
    const rapidjson::Value* end_;
  };
  TObjects(const rapidjson::Value* begin, const rapidjson::Value* end) : begin_(begin), end_(end) {}
  Iterator begin() const { return {begin_, end_}; }
  Iterator end() const { return {end_, end_}; }

 private:
  const rapidjson::Value* begin_;
  const rapidjson::Value* end_;
};

inline TObjects Objects(const rapidjson::Value& object, const char* key) {
  if (!object.IsObject()) return {nullptr, nullptr};
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsArray()) return {nullptr, nullptr};
  return {it->value.Begin(), it->value.End()};
}

}  // namespace qh::kicad
