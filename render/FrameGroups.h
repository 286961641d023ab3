#pragma once

// What a learner folds and steps by in one frame's OpenGL calls: the frame's stages (the clear,
// the viewport, the projection, ...), each text and each particle. The drawing code marks them
// where they are issued; a listener, set only while something records the frame's calls, hears
// the marks and knows which calls they hold. Closed, a mark is one load and one branch.
//
// Stages follow one another: a stage lasts from its mark to the next stage's mark or the end of
// the frame. Texts and particles are scopes (TFrameGroup) and nest inside the stage they are
// drawn in, and a particle inside a glBegin/glEnd block where its vertex is one of many.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TFrameStage : std::uint8_t {
    Clear,
    Viewport,
    Projection,
    Camera,
    Axes,
    Normals,
    Title,
    Example,
    Mark,
};
// The stage's name as the page shows it, in German (Latin-1, as the program's texts).
const char* FrameStageLabel(TFrameStage stage);

enum class TFrameGroupKind : std::uint8_t { Stage, Text, Particle, Block };
// The kind's name in the page's JSON: "stage", "text", "particle", "block".
const char* FrameGroupKindName(TFrameGroupKind kind);

// A text's or a particle's label, as the page shows it (Latin-1): the text, or "Teilchen 17".
std::string FrameGroupLabel(TFrameGroupKind kind, const char* text, std::int32_t slot);

// The function that issued a group's calls, and its file from the source tree's root.
struct TFrameGroupSource {
    const char* Function;
    const char* File;
};

// The source tree's path of a file named as __FILE__ names it.
constexpr const char* TreePath(const char* file)
{
    constexpr std::string_view self = __FILE__;
    constexpr std::string_view inTree = "render/FrameGroups.h";
    constexpr std::size_t rootLength = self.size() - inTree.size();
    return std::string_view(file).substr(0, rootLength) == self.substr(0, rootLength)
               ? file + rootLength
               : file;
}

class TFrameGroupListener {
public:
    virtual ~TFrameGroupListener() = default;
    virtual void Stage(TFrameStage stage, const TFrameGroupSource& source) = 0;
    // text: the text as drawn, in the fonts' Latin-1 (nullptr for a particle); slot: the
    // particle's slot (-1 for a text); withinBlock: the group lies inside a glBegin/glEnd
    // block (a particle that is one vertex of many), where OpenGL takes only vertex calls.
    virtual void Open(TFrameGroupKind kind, const char* text, std::int32_t slot, bool withinBlock,
                      const TFrameGroupSource& source) = 0;
    virtual void Close() = 0;
    // The frame's calls are all made (the swap follows): the last stage ends here.
    virtual void FrameEnd() {}
};

// Null unless a recorder listens.
extern TFrameGroupListener* FrameGroupListener;

// False in the page built without the call recorder, for the benchmark that weighs what the
// closed marks cost: they are then not compiled at all.
#ifdef FUNK_WITHOUT_CALL_RECORDER
inline constexpr bool FrameMarksBuilt = false;
#else
inline constexpr bool FrameMarksBuilt = true;
#endif

inline void MarkFrameStage(TFrameStage stage, const TFrameGroupSource& source)
{
    if (FrameMarksBuilt && FrameGroupListener) [[unlikely]]
        FrameGroupListener->Stage(stage, source);
}

inline void MarkFrameEnd()
{
    if (FrameMarksBuilt && FrameGroupListener) [[unlikely]]
        FrameGroupListener->FrameEnd();
}

// A text's or a particle's calls, from its making to the end of its scope.
class TFrameGroup {
public:
    TFrameGroup(TFrameGroupKind kind, const char* text, std::int32_t slot, bool withinBlock,
                const TFrameGroupSource& source)
        : Heard(FrameMarksBuilt && FrameGroupListener != nullptr)
    {
        if (Heard) [[unlikely]]
            FrameGroupListener->Open(kind, text, slot, withinBlock, source);
    }
    ~TFrameGroup()
    {
        if (Heard && FrameGroupListener) [[unlikely]]
            FrameGroupListener->Close();
    }
    TFrameGroup(const TFrameGroup&) = delete;
    TFrameGroup& operator=(const TFrameGroup&) = delete;

private:
    bool Heard;
};

#define FUNK_FRAME_SOURCE (TFrameGroupSource{__func__, TreePath(__FILE__)})
// The stage drawn from here on.
#define FUNK_FRAME_STAGE(stage) MarkFrameStage(TFrameStage::stage, FUNK_FRAME_SOURCE)
// The text's calls till the end of the scope.
#define FUNK_FRAME_TEXT(text)                                                                      \
    const TFrameGroup frameTextGroup(TFrameGroupKind::Text, (text), -1, false, FUNK_FRAME_SOURCE)
// The calls of the particle in slot till the end of the scope.
#define FUNK_FRAME_PARTICLE(slot)                                                                  \
    const TFrameGroup frameParticleGroup(TFrameGroupKind::Particle, nullptr,                       \
                                         static_cast<std::int32_t>(slot), false,                   \
                                         FUNK_FRAME_SOURCE)
// The same for a particle drawn as one vertex inside a glBegin/glEnd block.
#define FUNK_FRAME_VERTEX_PARTICLE(slot)                                                           \
    const TFrameGroup frameParticleGroup(TFrameGroupKind::Particle, nullptr,                       \
                                         static_cast<std::int32_t>(slot), true, FUNK_FRAME_SOURCE)

// One group as a recording found it: its calls are first to last (0-based, in the order made;
// last < first when it made none), parent the index of the group it lies in, or -1.
struct TFrameGroupRecord {
    TFrameGroupKind Kind;
    // In Latin-1, as the program's texts: the stage's name, the text, "Teilchen 17", the
    // block's mode ("GL_POINTS").
    std::string Label;
    std::string Function;
    std::string File;
    std::int32_t Slot;  // -1 but for a particle
    std::int64_t First;
    std::int64_t Last;
    std::int32_t Parent;
};

// Hears the marks of one frame and gives its groups. callCount tells how many calls the
// recording holds so far; blocks (glBegin/glEnd) come from the recording itself, through
// AddBlock, and take the function of the group they are drawn in.
class TFrameGroupCollector final : public TFrameGroupListener {
public:
    using TCallCount = std::size_t (*)();
    explicit TFrameGroupCollector(TCallCount callCount)
        : CallCount(callCount)
    {
    }

    void Stage(TFrameStage stage, const TFrameGroupSource& source) override;
    void Open(TFrameGroupKind kind, const char* text, std::int32_t slot, bool withinBlock,
              const TFrameGroupSource& source) override;
    void Close() override;

    // The calls first to last are one glBegin/glEnd block of mode (its enum's name).
    void AddBlock(std::int64_t first, std::int64_t last, std::string_view mode);
    // Ends the open stage and scopes at the frame's end; the groups in the order of their
    // first call, each after the group it lies in.
    std::vector<TFrameGroupRecord> Finish();

private:
    void EndOpenStage(std::int64_t last);
    TCallCount CallCount;
    std::vector<TFrameGroupRecord> Groups;
    std::vector<std::int32_t> Open_;
    std::int32_t OpenStage = -1;
};
