/*
 * Turns the marks made while a frame is drawn into a list of nested call ranges. Stage and Open
 * take the current CallCount as a group's first call, and whatever ends the group stores the count
 * less one, so ranges are inclusive and a group starts out empty. Stages replace one another
 * through OpenStage, while scopes nest on the Open_ stack; both hold indices into Groups. Finish
 * closes what is still open, sorts the groups and works out parents from the ranges alone.
 */
#include "render/FrameGroups.h"

#include <algorithm>
#include <tuple>

TFrameGroupListener* FrameGroupListener = nullptr;

const char* FrameStageLabel(TFrameStage stage)
{
    switch (stage) {
    case TFrameStage::Clear: return "L\xF6schen";
    case TFrameStage::Viewport: return "Viewport";
    case TFrameStage::Projection: return "Projektion";
    case TFrameStage::Camera: return "Kamera";
    case TFrameStage::Axes: return "Achsen";
    case TFrameStage::Normals: return "Normalen";
    case TFrameStage::Title: return "Titel";
    case TFrameStage::Example: return "Beispiel";
    case TFrameStage::Mark: return "Markierung";
    }
    return "";
}

const char* FrameGroupKindName(TFrameGroupKind kind)
{
    switch (kind) {
    case TFrameGroupKind::Stage: return "stage";
    case TFrameGroupKind::Text: return "text";
    case TFrameGroupKind::Particle: return "particle";
    case TFrameGroupKind::Block: return "block";
    }
    return "";
}

std::string FrameGroupLabel(TFrameGroupKind kind, const char* text, std::int32_t slot)
{
    return kind == TFrameGroupKind::Particle ? "Teilchen " + std::to_string(slot)
                                             : std::string(text ? text : "");
}

void TFrameGroupCollector::EndOpenStage(std::int64_t last)
{
    if (OpenStage >= 0)
        Groups[static_cast<std::size_t>(OpenStage)].Last = last;
    OpenStage = -1;
}

void TFrameGroupCollector::Stage(TFrameStage stage, const TFrameGroupSource& source)
{
    const auto first = static_cast<std::int64_t>(CallCount());
    // With 5 calls recorded, the old stage ends at call 4 and the new one starts at call 5.
    EndOpenStage(first - 1);
    OpenStage = static_cast<std::int32_t>(Groups.size());
    Groups.push_back({TFrameGroupKind::Stage, FrameStageLabel(stage), source.Function, source.File,
                      -1, first, first - 1, -1});
}

void TFrameGroupCollector::Open(TFrameGroupKind kind, const char* text, std::int32_t slot, bool,
                                const TFrameGroupSource& source)
{
    const auto first = static_cast<std::int64_t>(CallCount());
    std::string label = FrameGroupLabel(kind, text, slot);
    // Taken before the push_back below, the size is the index the new group gets; unlike a
    // pointer, it survives the vector growing.
    Open_.push_back(static_cast<std::int32_t>(Groups.size()));
    Groups.push_back(
        {kind, std::move(label), source.Function, source.File, slot, first, first - 1, -1});
}

void TFrameGroupCollector::Close()
{
    if (Open_.empty())
        return;
    Groups[static_cast<std::size_t>(Open_.back())].Last = static_cast<std::int64_t>(CallCount()) -
                                                          1;
    Open_.pop_back();
}

void TFrameGroupCollector::AddBlock(std::int64_t first, std::int64_t last, std::string_view mode)
{
    Groups.push_back({TFrameGroupKind::Block, std::string(mode), {}, {}, -1, first, last, -1});
}

std::vector<TFrameGroupRecord> TFrameGroupCollector::Finish()
{
    const auto end = static_cast<std::int64_t>(CallCount()) - 1;
    // Both steps write into Groups by index, so they must run before it is moved out and sorted.
    EndOpenStage(end);
    while (!Open_.empty())
        Close();

    std::vector<TFrameGroupRecord> groups = std::move(Groups);
    Groups.clear();
    // A group comes before those it holds: by its first call, the longer first, and of two
    // alike the mark before the block the recording found in it.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.First, -a.Last, a.Kind) < std::tuple(b.First, -b.Last, b.Kind);
    });
    std::vector<std::int32_t> holding;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        TFrameGroupRecord& group = groups[i];
        // An empty group counts as one call long: with First 5 and Last 4 it needs a holder
        // reaching call 5, so a stage of calls 0 to 4 is not its parent.
        const std::int64_t last = std::max(group.Last, group.First);
        while (!holding.empty()) {
            const TFrameGroupRecord& outer = groups[static_cast<std::size_t>(holding.back())];
            if (outer.Last >= last && outer.Last >= outer.First)
                break;
            holding.pop_back();
        }
        group.Parent = holding.empty() ? -1 : holding.back();
        // The parent sorts earlier, so its function and file are already settled; a block outside
        // every group keeps them empty.
        if (group.Kind == TFrameGroupKind::Block && group.Parent >= 0) {
            const TFrameGroupRecord& parent = groups[static_cast<std::size_t>(group.Parent)];
            group.Function = parent.Function;
            group.File = parent.File;
        }
        // An empty group is not pushed, so it cannot become a parent.
        if (group.Last >= group.First)
            holding.push_back(static_cast<std::int32_t>(i));
    }
    return groups;
}
