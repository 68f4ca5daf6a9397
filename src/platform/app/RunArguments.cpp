/*
 * Sorts the command line of a run into options that shape it and options that do not. Two tables
 * hold the exceptions, and a name found in neither counts as shaping, so a program's own options
 * are kept without being listed. ForEachOption pairs names with values and calls back with an
 * index range, from which Shaping copies arguments and FirstNotForReplay takes a name.
 */
#include "platform/app/RunArguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// takesValue matters for the form with a space: without it the value would be visited as an option
// of its own and be kept as shaping.
struct Known {
    std::string_view name;
    bool takesValue;
};

// Options that change how a run is shown or kept, not what happens in it.
constexpr std::array kPresentation = {
    Known{"--headless", false},
    Known{"--window", true},
    Known{"--fullscreen", false},
    Known{"--screenshot", true},
    Known{"--shots", true},
    Known{"--data-dir", true},
    Known{"--asset-dir", true},
    Known{"--debug-draw", false},
    Known{"--frames", true},
    Known{"--replay", true},
    Known{"--draw-every-frame", false},
};
// Options the header carries itself.
constexpr std::array kInHeader = {
    Known{"--seed", true},
    Known{"--fixed-dt", true},
    Known{"--record", true},
};

// Compares whole names, so the caller must cut off any "=value" first. The result points into the
// list, and null means not listed.
template <size_t N>
const Known* Find(const std::array<Known, N>& list, std::string_view name) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Known& known) { return known.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// Walks the options: name (before any '='), whether its value is the next argument.
template <class Visit>
void ForEachOption(const std::vector<std::string>& given, Visit visit) {
    for (size_t i = 0; i < given.size(); ++i) {
        const std::string& argument = given[i];
        const size_t equals = argument.find('=');
        // Without a '=' the position is npos and substr keeps the whole argument. The view points
        // into given, so a visitor that keeps the name has to copy it.
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const Known* known = Find(kPresentation, name);
        if (known == nullptr) {
            known = Find(kInHeader, name);
        }
        // "--window 540x960" is visited once with a range of two, "--window=540x960" with a range
        // of one, and a trailing "--window" with a range of one, so the range never passes the end
        // of given.
        const bool separateValue = known != nullptr && known->takesValue &&
                                   equals == std::string::npos && i + 1 < given.size();
        visit(name, i, separateValue ? i + 2 : i + 1);
        if (separateValue) {
            ++i;
        }
    }
}

}  // namespace

namespace RunArguments {

std::vector<std::string> Shaping(const std::vector<std::string>& given) {
    std::vector<std::string> kept;
    ForEachOption(given, [&](std::string_view name, size_t begin, size_t end) {
        // From "--seed 7 --autoplay --levels 3" this keeps "--autoplay", "--levels" and "3". The 3
        // is visited separately, since "--levels" is in neither table, but it matches no name and
        // is kept right behind its option.
        if (Find(kPresentation, name) == nullptr && Find(kInHeader, name) == nullptr) {
            kept.insert(kept.end(), given.begin() + static_cast<std::ptrdiff_t>(begin),
                        given.begin() + static_cast<std::ptrdiff_t>(end));
        }
    });
    return kept;
}

std::string FirstNotForReplay(const std::vector<std::string>& given) {
    std::string first;
    ForEachOption(given, [&](std::string_view name, size_t, size_t) {
        // Options the header carries count here as well, so "--headless --seed 7" gives "--seed".
        // An empty result means that only presentation options were given.
        if (first.empty() && Find(kPresentation, name) == nullptr) {
            first = std::string(name);
        }
    });
    return first;
}

}  // namespace RunArguments
