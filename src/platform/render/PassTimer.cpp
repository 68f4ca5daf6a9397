/*
 * Times the passes of a frame with GPU timestamps, one at the start and one at the end of each
 * pass, so neighbouring passes share a stamp. BeginFrame switches between two query sets, reads
 * the older one if it was completed and stamps the start; EndPass calls then follow in the enum's
 * order.
 */
#include "platform/render/PassTimer.h"

#include <epoxy/gl.h>

#include "platform/render/Window.h"

const char* PassTimer::Name(int pass) {
    static const char* const names[kPassCount] = {"shadow",    "opaque", "blended",
                                                  "particles", "scale",  "ui"};
    return pass >= 0 && pass < kPassCount ? names[pass] : "";
}

PassTimer::~PassTimer() {
    if (created && Window::Current() != nullptr) {
        for (auto& set : queries) {
            glDeleteQueries(static_cast<GLsizei>(set.size()), set.data());
        }
    }
}

void PassTimer::BeginFrame() {
    if (!enabled) {
        return;
    }
    if (!created) {
        for (auto& set : queries) {
            glGenQueries(static_cast<GLsizei>(set.size()), set.data());
        }
        created = true;
    }
    current = (current + 1) % kSets;
    // The set about to be reused was issued two frames ago; its frame has been presented since.
    if (issued[current]) {
        std::array<GLuint64, kPassCount + 1> stamps{};
        for (size_t i = 0; i < stamps.size(); ++i) {
            glGetQueryObjectui64v(queries[current][i], GL_QUERY_RESULT, &stamps[i]);
        }
        for (int pass = 0; pass < kPassCount; ++pass) {
            // Stamps are in nanoseconds: 2,500,000 apart is 2.5 ms.
            last[pass] =
                static_cast<float>(static_cast<double>(stamps[pass + 1] - stamps[pass]) * 1e-6);
        }
    }
    glQueryCounter(queries[current][0], GL_TIMESTAMP);
    nextPass = 0;
    issued[current] = false;  // until every pass has its end
}

void PassTimer::EndPass(Pass pass) {
    if (!enabled || !created) {
        return;
    }
    // Also stamps the passes that were skipped: after Shadow, EndPass(Blended) writes stamps 2 and
    // 3. A pass already ended adds nothing.
    while (nextPass <= pass) {
        glQueryCounter(queries[current][nextPass + 1], GL_TIMESTAMP);
        ++nextPass;
    }
    issued[current] = nextPass == kPassCount;
}
