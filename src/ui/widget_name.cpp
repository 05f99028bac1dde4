/*
 * Maps panel ids to text through one cached name table indexed by the id's value, so the table
 * must list every number in order, gaps included.
 */
#include "ui/widget_name.h"

#include <vector>

namespace Varnel::Widget {
namespace {
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = engine::EnumNames<WidgetName>::Names();
    return names;
}
bool IsDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }
}  // namespace

// Value 2 is in range but its entry is the digits "2", so it counts as unnamed; -1 fails before
// any indexing.
bool IsNamed(WidgetName id) {
    const auto i = static_cast<std::int64_t>(id);
    return i >= 0 && i < static_cast<std::int64_t>(Names().size()) && !IsDigits(Names()[static_cast<size_t>(i)]);
}

std::string ToString(WidgetName id) {
    if (IsNamed(id)) return Names()[static_cast<size_t>(id)];
    return std::to_string(static_cast<std::int32_t>(id));
}

}  // namespace Varnel::Widget
