#pragma once

#include <vector>

#include "render/FrameGroups.h"

// While it lives, the frame groups' marks become GL_KHR_debug debug groups in the current
// OpenGL context: each stage one group until the next stage or the frame's end, each text and
// particle one group inside it, labelled as the page labels them (in UTF-8). Without the
// extension's entry points it names nothing.
class TDebugGroupMarker final : public TFrameGroupListener {
public:
    TDebugGroupMarker();
    ~TDebugGroupMarker() override;
    TDebugGroupMarker(const TDebugGroupMarker&) = delete;
    TDebugGroupMarker& operator=(const TDebugGroupMarker&) = delete;

    void Stage(TFrameStage stage, const TFrameGroupSource& source) override;
    void Open(TFrameGroupKind kind, const char* text, std::int32_t slot, bool withinBlock,
              const TFrameGroupSource& source) override;
    void Close() override;
    void FrameEnd() override;

private:
    void Push(const char* latin1Label);
    void Pop();
    bool StageOpen = false;
    // The groups opened inside a glBegin/glEnd block, not named (OpenGL refuses the push
    // there), whose closes are skipped too.
    std::vector<bool> Named;
};
