// The INI reading of ini_check.h: as loose as the profile functions are about blanks
// and letter case, and strict about every entry being there.
#include "system/ini_check.h"

namespace zarnik {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string folded(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return result;
}

bool isUtf16(std::string_view text) {
  return text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF";
}

// The values of the entries of one section and key, and the other entries in order.
void splitEntries(std::vector<IniEntry> entries, const std::string& section, const std::string& key,
                  std::vector<std::string>& values, std::vector<IniEntry>& others) {
  for (IniEntry& entry : entries) {
    if (entry.section == section && entry.key == key) {
      values.push_back(std::move(entry.value));
    } else {
      others.push_back(std::move(entry));
    }
  }
}

}  // namespace

std::vector<IniEntry> parseIniEntries(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<IniEntry> entries;
  std::string section;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      section = folded(trimmed(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    entries.push_back({section, folded(trimmed(line.substr(0, equals))), std::string(trimmed(line.substr(equals + 1)))});
  }
  return entries;
}

bool isIniChange(std::string_view before, std::string_view after, std::string_view section, std::string_view key,
                 const std::string* value) {
  if (isUtf16(before) || isUtf16(after)) return true;
  const std::string wantedSection = folded(trimmed(section));
  const std::string wantedKey = folded(trimmed(key));
  std::vector<std::string> oldValues, newValues;
  std::vector<IniEntry> oldOthers, newOthers;
  splitEntries(parseIniEntries(before), wantedSection, wantedKey, oldValues, oldOthers);
  splitEntries(parseIniEntries(after), wantedSection, wantedKey, newValues, newOthers);
  if (oldOthers != newOthers) return false;
  // The first entry of the key is the one that changes; others of the same name stay.
  std::vector<std::string> expected;
  if (value) expected.push_back(std::string(trimmed(*value)));
  for (size_t i = 1; i < oldValues.size(); ++i) expected.push_back(oldValues[i]);
  return newValues == expected;
}

}  // namespace zarnik
