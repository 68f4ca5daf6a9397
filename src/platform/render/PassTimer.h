#pragma once

#include <array>

// How long each pass of a frame took on the GPU, from timestamps the driver records as it
// reaches each pass boundary (with a software rasteriser, when its threads got there). Results
// are read one frame late, so timing never waits for the frame in flight. Off until enabled.
class PassTimer {
public:
    enum Pass { Shadow, Opaque, Blended, Particles, Scale, Ui, kPassCount };
    static const char* Name(int pass);

    PassTimer() = default;
    ~PassTimer();
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

    void SetEnabled(bool value) { enabled = value; }
    bool Enabled() const { return enabled; }

    // Before the first pass: collects the previous frame's times and starts this frame's.
    void BeginFrame();
    // After the given pass; passes a frame skips are ended at the same point as the next.
    void EndPass(Pass pass);

    // Milliseconds per pass of the last frame whose times arrived; all zero until then.
    const std::array<float, kPassCount>& Last() const { return last; }

private:
    static constexpr int kSets = 2;
    bool enabled = false;
    bool created = false;
    int current = 0;
    int nextPass = 0;
    std::array<bool, kSets> issued{};
    std::array<std::array<unsigned, kPassCount + 1>, kSets> queries{};
    std::array<float, kPassCount> last{};
};
