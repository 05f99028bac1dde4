#pragma once
// Structure checks run before a font reaches the rasteriser (FreeType checks again as it reads): the table directory,
// and for TrueType outlines the glyph index (loca), every glyph's point data, composite references,
// horizontal metrics, the character map and the kerning table must lie inside their tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::fontcheck {

// Checks the font starting at `offset` of the data; returns why it is refused, or an empty string.
std::string Validate(const std::vector<std::uint8_t>& data, std::size_t offset);

}  // namespace engine::fontcheck
