#pragma once

#include <string>
#include <vector>

// Which options of a command line shape a run (and so go into its recording) and which only
// choose how it is shown or where its files are kept (and so may change in a replay).
namespace RunArguments {

// The options, values included, that a recording keeps in its header's "args": all but the
// presentation ones and seed, step and record, which the header carries in its own way.
std::vector<std::string> Shaping(const std::vector<std::string>& given);

// The first option given beside --replay that a replay does not take, because the recording
// decides it; empty when every option is one of the presentation ones.
std::string FirstNotForReplay(const std::vector<std::string>& given);

}  // namespace RunArguments
