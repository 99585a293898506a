// ControlListView: reads and changes a list view of another program. Item texts and
// state changes travel through an item record that the list view reads from its own
// address space, so those commands lend blocks inside its process (ForeignMemory)
// and write the record in the layout of that process's width.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "automation/control_builtins.h"
#include "automation/control_search.h"
#include "automation/foreign_memory.h"
#include "automation/window_search.h"
#include "core/variant.h"
#include "engine/engine.h"
#include "text/ansi_case.h"

namespace zarnik {
namespace {

constexpr int ItemTextCapacity = 1024;  // texts up to 1,023 characters
constexpr size_t RecordSize = 88;       // the larger of the two record layouts
constexpr size_t TextOffset = 128;      // the text follows the record in the same block

struct ListView {
  HWND control;
  int32_t itemCount() const { return static_cast<int32_t>(sendBounded(control, LVM_GETITEMCOUNT, 0, 0)); }
  bool isSelected(int32_t item) const {
    return (sendBounded(control, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) & LVIS_SELECTED) != 0;
  }
};

// Reads item texts of one column through a record written once. Record and text
// share one lent block.
class TextReader {
 public:
  TextReader(HWND control, int32_t subItem)
      : control_(control), block_(control, TextOffset + ItemTextCapacity) {
    if (!block_) return;
    const ListViewItemRecord item =
        listViewItemRecord(block_.width(), subItem, block_.address() + TextOffset, ItemTextCapacity, 0, 0);
    ready_ = block_.write(item.bytes, item.size);
  }
  bool ready() const { return ready_; }

  // The list view answers the text's length, and nothing is copied back for an empty
  // or missing cell, so an earlier cell's text never shows through.
  bool read(int32_t item, std::string& text) {
    const LRESULT length =
        sendBounded(control_, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), static_cast<LPARAM>(block_.address()));
    text.clear();
    if (length <= 0) return true;
    const size_t wanted = static_cast<size_t>(length < ItemTextCapacity - 1 ? length : ItemTextCapacity - 1);
    char buffer[ItemTextCapacity];
    if (!block_.read(buffer, wanted, TextOffset)) return false;
    text.assign(buffer, strnlen(buffer, wanted));
    return true;
  }

 private:
  HWND control_;
  ForeignBlock block_;
  bool ready_ = false;
};

// Sets or clears the selected state of items first..last, or of every item when
// first is -1. Indices outside the list view change nothing and are not visited.
bool setSelection(HWND control, int32_t first, int32_t last, bool selected) {
  ForeignBlock record(control, RecordSize);
  if (!record) return false;
  const ListViewItemRecord item =
      listViewItemRecord(record.width(), 0, 0, 0, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
  if (!record.write(item.bytes, item.size)) return false;
  const auto address = static_cast<LPARAM>(record.address());
  if (first == -1) {
    sendBounded(control, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), address);
    return true;
  }
  const int32_t count = ListView{control}.itemCount();
  if (first < 0) first = 0;
  if (last >= count) last = count - 1;
  for (int32_t i = first; i <= last; ++i) sendBounded(control, LVM_SETITEMSTATE, static_cast<WPARAM>(i), address);
  return true;
}

bool equalTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ansi::toUpper(a[i]) != ansi::toUpper(b[i])) return false;
  }
  return true;
}

void runListViewCommand(Engine& engine, const std::string& command, const VariantList& args, HWND control,
                        Variant& result) {
  const Variant& option1 = args[4];
  const Variant& option2 = args[5];
  const ListView listView{control};
  auto fail = [&] {
    result.setString("");
    engine.error = 1;
  };

  if (equalsIgnoringCase(command, "GetItemCount")) {
    result.setInt32(listView.itemCount());
  } else if (equalsIgnoringCase(command, "GetSubItemCount")) {
    HWND header = reinterpret_cast<HWND>(sendBounded(control, LVM_GETHEADER, 0, 0));
    result.setInt32(header ? static_cast<int32_t>(sendBounded(header, HDM_GETITEMCOUNT, 0, 0, -1)) : 0);
  } else if (equalsIgnoringCase(command, "GetText")) {
    TextReader reader(control, option2.toInt32());
    std::string text;
    if (!reader.ready() || !reader.read(option1.toInt32(), text)) return fail();
    result.setString(std::move(text));
  } else if (equalsIgnoringCase(command, "FindItem")) {
    TextReader reader(control, option2.toInt32());
    if (!reader.ready()) return fail();
    const std::string& wanted = option1.toText();
    const int32_t count = listView.itemCount();
    std::string text;
    int32_t found = -1;
    for (int32_t item = 0; item < count && found < 0; ++item) {
      if (!reader.read(item, text)) return fail();
      if (equalTextIgnoringCase(text, wanted)) found = item;
    }
    result.setInt32(found);
  } else if (equalsIgnoringCase(command, "GetSelectedCount")) {
    result.setInt32(static_cast<int32_t>(sendBounded(control, LVM_GETSELECTEDCOUNT, 0, 0)));
  } else if (equalsIgnoringCase(command, "IsSelected")) {
    result.setInt32(listView.isSelected(option1.toInt32()) ? 1 : 0);
  } else if (equalsIgnoringCase(command, "GetSelected")) {
    const bool all = option1.toInt32() != 0;
    const int32_t count = listView.itemCount();
    std::string indices;
    for (int32_t item = 0; item < count; ++item) {
      if (!listView.isSelected(item)) continue;
      if (!indices.empty()) indices += '|';
      indices += std::to_string(item);
      if (!all) break;
    }
    result.setString(std::move(indices));
  } else if (equalsIgnoringCase(command, "SelectAll") || equalsIgnoringCase(command, "SelectClear")) {
    if (!setSelection(control, -1, -1, equalsIgnoringCase(command, "SelectAll"))) return fail();
  } else if (equalsIgnoringCase(command, "Select") || equalsIgnoringCase(command, "DeSelect")) {
    const int32_t from = option1.toInt32();
    const int32_t to = option2.toInt32() == 0 ? from : option2.toInt32();
    if (!setSelection(control, from, to, equalsIgnoringCase(command, "Select"))) return fail();
  } else if (equalsIgnoringCase(command, "SelectInvert")) {
    const int32_t count = listView.itemCount();
    for (int32_t item = 0; item < count; ++item) {
      if (!setSelection(control, item, item, !listView.isSelected(item))) return fail();
    }
  } else if (equalsIgnoringCase(command, "ViewChange")) {
    HWND parent = GetParent(control);
    char className[32] = {};
    if (parent) GetClassNameA(parent, className, sizeof className);
    if (std::string_view(className) != "SHELLDLL_DefView") return;
    const std::string& view = option1.toText();
    WPARAM viewCommand = 0;
    if (equalsIgnoringCase(view, "largeicons")) viewCommand = 28713;
    else if (equalsIgnoringCase(view, "details")) viewCommand = 28716;
    else if (equalsIgnoringCase(view, "smallicons")) viewCommand = 28714;
    else if (equalsIgnoringCase(view, "list")) viewCommand = 28715;
    if (viewCommand) sendBounded(parent, WM_COMMAND, viewCommand, 0);
  } else {
    fail();
  }
}

}  // namespace

int builtinControlListView(Engine& engine, VariantList& args, Variant& result) {
  HWND control = findControl(engine, args);
  if (!control) {
    engine.error = 1;
    return 0;
  }
  while (args.count() < 6) args.append(Variant::fromString(""));
  runListViewCommand(engine, args[3].toText(), args, control, result);
  return 0;
}

// The first status bar of the window (msctls_statusbar321). The block holds the
// part's whole text: a status bar copies without a capacity, so a text longer than
// the usual 4,095 bytes gets a larger block rather than writing past the one lent.
int builtinStatusbarGetText(Engine& engine, VariantList& args, Variant& result) {
  VariantList searchArgs;
  searchArgs.append(args[0]);
  searchArgs.append(args.count() > 1 ? args[1] : Variant::fromString(""));
  searchArgs.append(Variant::fromString("msctls_statusbar321"));
  result.setString("");
  HWND statusBar = findControl(engine, searchArgs);
  if (!statusBar) {
    engine.error = 1;
    return 0;
  }
  const int32_t part = args.count() > 2 ? args[2].toInt32() : 1;
  const auto parts = static_cast<int32_t>(sendBounded(statusBar, SB_GETPARTS, 0, 0));
  if (part <= 0 || part > parts) {
    engine.error = 1;
    return 0;
  }
  constexpr size_t UsualBlockSize = 4095;
  const auto length = static_cast<size_t>(LOWORD(sendBounded(statusBar, SB_GETTEXTLENGTHA, part - 1, 0)));
  const size_t size = length + 1 > UsualBlockSize ? length + 1 : UsualBlockSize;
  ForeignBlock block(statusBar, size);
  std::string text(size, '\0');
  if (!block) {
    engine.error = 1;
    return 0;
  }
  // The status bar answers the text's length; a block kept from an earlier call may
  // hold older text beyond it.
  const auto copied = static_cast<size_t>(LOWORD(
      sendBounded(statusBar, SB_GETTEXTA, static_cast<WPARAM>(part - 1), static_cast<LPARAM>(block.address()))));
  const size_t wanted = copied < size - 1 ? copied : size - 1;
  if (wanted > 0 && !block.read(text.data(), wanted)) {
    engine.error = 1;
    return 0;
  }
  text.resize(strnlen(text.data(), wanted));
  result.setString(std::move(text));
  return 0;
}

}  // namespace zarnik
