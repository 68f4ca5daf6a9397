#include "platform/device/WebOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/base/Log.h"
#include "platform/resources/ResourceLoader.h"

namespace {

std::string& ProgramSetting() {
    static std::string program = "xdg-open";
    return program;
}

// Characters that mean something to a shell and that a plain address never needs. The opener
// gets no shell, but the desktop's opener is itself a script and hands the address on to other
// programs, so these are refused at the door.
bool IsForbidden(unsigned char c) {
    if (c <= 0x20 || c == 0x7F || c >= 0x80) {
        return true;  // control characters, white space, and raw (unencoded) non-ASCII
    }
    switch (c) {
        case '`':
        case '$':
        case ';':
        case '|':
        case '<':
        case '>':
        case '(':
        case ')':
        case '\'':
        case '"':
        case '\\':
        case '{':
        case '}':
        case '^':
        case '*':
            return true;
        default:
            return false;
    }
}

bool IsHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

WebOpener::Checked Refuse(std::string reason) {
    WebOpener::Checked checked;
    checked.reason = std::move(reason);
    return checked;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// scheme://host[:port][/path][?query][#fragment] with a plain host name.
WebOpener::Checked CheckWeb(std::string_view address, size_t schemeLength) {
    std::string_view rest = address.substr(schemeLength);
    const size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    std::string_view host = authority;
    if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            return Refuse("the port is not a number");
        }
    }
    if (host.empty() || host.front() == '.' || host.front() == '-' ||
        !std::all_of(host.begin(), host.end(), IsHostCharacter)) {
        return Refuse("the address has no plain host name");
    }
    WebOpener::Checked checked;
    checked.verdict = WebOpener::Verdict::Web;
    checked.argument = std::string(address);
    return checked;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        const char decoded = static_cast<char>(high * 16 + low);
        if (decoded == '\0') {
            return false;
        }
        out += decoded;
        i += 2;
    }
    return true;
}

WebOpener::Checked CheckDocument(std::string_view address) {
    namespace fs = std::filesystem;
    std::string path;
    if (StartsWithNoCase(address, "file:")) {
        std::string_view rest = address.substr(5);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            // Only the local machine: file:///path or file://localhost/path.
            if (StartsWithNoCase(rest, "localhost/")) {
                rest.remove_prefix(9);
            }
            if (rest.empty() || rest.front() != '/') {
                return Refuse("a file: address must name a local file");
            }
        }
        if (rest.find_first_of("?#") != std::string_view::npos) {
            return Refuse("a file: address takes no query or fragment");
        }
        if (!PercentDecode(rest, path)) {
            return Refuse("the file: address has a bad %-escape");
        }
    } else {
        path = std::string(address);
    }
    if (path.empty()) {
        return Refuse("no file named");
    }
    fs::path file = path;
    if (file.is_relative()) {
        file = fs::path(ResourceLoader::Root()) / file;
    }
    std::error_code error;
    // The real docs folder is the one inside the real asset folder: a docs folder that is
    // itself a link would carry the check to wherever it points.
    const fs::path docs = fs::canonical(ResourceLoader::Root(), error) / "docs";
    if (error || fs::canonical(docs, error) != docs || error) {
        return Refuse("the game's docs folder cannot be found inside the assets");
    }
    // Canonical paths resolve "..", "." and symbolic links before the comparison.
    const fs::path resolved = fs::weakly_canonical(file, error);
    if (error) {
        return Refuse("the file cannot be resolved");
    }
    const auto [docsEnd, unused] =
        std::mismatch(docs.begin(), docs.end(), resolved.begin(), resolved.end());
    (void)unused;
    if (docsEnd != docs.end() || resolved == docs) {
        return Refuse("only files inside the game's docs folder may be opened");
    }
    if (!fs::is_regular_file(resolved, error)) {
        return Refuse("no such document");
    }
    // The opener would run a script, a program or a desktop launcher; only the kinds of
    // document the game ships are handed over.
    std::string extension = resolved.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kDocumentTypes[] = {".html", ".htm", ".txt", ".pdf", ".png"};
    if (std::none_of(std::begin(kDocumentTypes), std::end(kDocumentTypes),
                     [&](const char* type) { return extension == type; })) {
        return Refuse("only .html, .htm, .txt, .pdf and .png documents may be opened");
    }
    const std::string text = resolved.string();
    if (std::any_of(text.begin(), text.end(), [](char c) { return IsForbidden(c) && c != ' '; })) {
        return Refuse("the document's path holds characters the opener must not see");
    }
    WebOpener::Checked checked;
    checked.verdict = WebOpener::Verdict::Document;
    checked.argument = text;
    return checked;
}

// The program's full path: as given when it holds a slash, else the first match in PATH.
std::string FindProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* pathVariable = std::getenv("PATH");
    std::string_view paths = pathVariable != nullptr ? pathVariable : "/usr/bin:/bin";
    while (!paths.empty()) {
        const size_t colon = paths.find(':');
        const std::string_view dir = paths.substr(0, colon);
        if (!dir.empty()) {
            const std::string candidate = std::string(dir) + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            break;
        }
        paths.remove_prefix(colon + 1);
    }
    return {};
}

// Starts the program detached: a short-lived child starts it and exits at once, so the opener
// never becomes our zombie and the game does not wait for the browser. True only once the
// program itself runs: the child learns through a pipe that closes on exec whether it did.
bool StartDetached(const std::string& program, const std::string& argument) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(argument.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: this process is a copy of a threaded one.
        setsid();
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) {
            _exit(1);
        }
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            close(report[0]);
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
            }
            execv(argv[0], argv.data());
            const int reason = errno;
            [[maybe_unused]] const ssize_t sent = write(report[1], &reason, sizeof reason);
            _exit(127);
        }
        close(report[1]);
        if (grandchild < 0) {
            _exit(1);
        }
        int reason = 0;
        ssize_t got;
        while ((got = read(report[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
        }
        _exit(got == 0 ? 0 : 1);  // end of file: the exec went through
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

namespace WebOpener {

Checked Check(std::string_view address) {
    if (address.empty()) {
        return Refuse("the address is empty");
    }
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return IsForbidden(static_cast<unsigned char>(c)); })) {
        return Refuse("the address holds white space, control or shell characters");
    }
    if (StartsWithNoCase(address, "https://")) {
        return CheckWeb(address, 8);
    }
    if (StartsWithNoCase(address, "http://")) {
        return CheckWeb(address, 7);
    }
    if (StartsWithNoCase(address, "file:") || address.find(':') == std::string_view::npos) {
        return CheckDocument(address);
    }
    return Refuse("only https:, http: and the game's own documents may be opened");
}

bool Open(std::string_view address) {
    const Checked checked = Check(address);
    if (checked.verdict == Verdict::Refused) {
        Log::Error("WebOpener: refused to open '" + std::string(address) + "': " + checked.reason);
        return false;
    }
    const std::string program = FindProgram(ProgramSetting());
    if (program.empty()) {
        Log::Error("WebOpener: cannot open '" + checked.argument + "': the opener '" +
                   ProgramSetting() + "' is not installed (xdg-utils provides xdg-open)");
        return false;
    }
    if (!StartDetached(program, checked.argument)) {
        Log::Error("WebOpener: could not start " + program + " for '" + checked.argument + "'");
        return false;
    }
    Log::Info("WebOpener: opening " + checked.argument);
    return true;
}

void SetOpenerProgram(std::string program) {
    ProgramSetting() = std::move(program);
}
const std::string& OpenerProgram() {
    return ProgramSetting();
}

}  // namespace WebOpener
