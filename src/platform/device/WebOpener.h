#pragma once

#include <string>
#include <string_view>

// Opens web addresses and the game's own documents with the desktop's opener. The address is
// checked first and only then handed, as one argument, to the opener program, which is started
// directly (never through a shell) and not waited for.
namespace WebOpener {

enum class Verdict { Web, Document, Refused };

struct Checked {
    Verdict verdict = Verdict::Refused;
    std::string argument;  // what the opener receives: the address, or the document's full path
    std::string reason;    // why it was refused
};

// Accepts http: and https: addresses with a host name, and files inside <assets>/docs given as
// file: addresses, absolute paths or paths relative to the asset folder ("docs/Privacy.html").
// Refuses everything else: other schemes, empty text, white space, control characters and shell
// metacharacters, documents outside the docs folder (also through "..", links or encoded dots).
Checked Check(std::string_view address);

// Checks the address and starts the opener with it; false, with an error line, when refused or
// when the opener cannot be started.
bool Open(std::string_view address);

// The opener program: "xdg-open" (looked up in PATH) unless set; tests point it at a recorder.
void SetOpenerProgram(std::string program);
const std::string& OpenerProgram();

}  // namespace WebOpener
