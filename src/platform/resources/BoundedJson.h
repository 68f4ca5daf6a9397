#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Every JSON text the game reads (templates, scenes, stored records, animation and render
// assets) comes through here. Texts nested deeper than any asset needs are refused before they
// are parsed, so a hostile file cannot exhaust the stack of the code that walks the tree.
namespace BoundedJson {

constexpr int kMostNesting = 100;  // arrays and objects inside one another

// Whether the text's arrays and objects nest at most `limit` deep; strings are skipped.
bool NestingWithin(std::string_view text, int limit = kMostNesting);

// The parsed value, or a discarded one when the text is not JSON or nests too deep; `error`
// (when given) then says which.
nlohmann::json Parse(std::string_view text, std::string* error = nullptr);

}  // namespace BoundedJson
