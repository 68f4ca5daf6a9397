#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The one logger of the game. Lines go to stderr and to log.txt in the data directory; standard
// output stays free for machine-readable reports.
namespace Log {

enum class Level { Info, Error };

struct Line {
    Level level;
    std::string text;
};

void Info(std::string_view text);
void Error(std::string_view text);

// Opens (appends to) the log file; until then lines go to stderr only.
void OpenFile(const std::string& path);
void CloseFile();

// Silences stderr, for benchmarks and tools whose output would drown in log lines.
void SetQuiet(bool quiet);

// Collects every line written while it lives; tests read them back.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;
    bool ContainsError(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    friend void Write(Level, std::string_view);
    std::vector<Line> lines;
    Capture* previous = nullptr;
};

}  // namespace Log
