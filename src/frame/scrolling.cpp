/*
 * Computes the content offset that brings a span into view, held between 0 and the end of the
 * content.
 */
#include "scrolling.h"

#include <algorithm>

namespace elmiro {

namespace {

double clampPosition(const ScrollView& view, double position)
{
    // Content shorter than the view can give a negative maxPosition; the inner max keeps the upper
    // bound at 0, since std::clamp needs its bounds in order.
    return std::clamp(position, 0.0, std::max(0.0, view.maxPosition));
}

bool showsWhole(const ScrollView& view, double start, double end)
{
    return start >= view.position + view.leadingInset && end <= view.position + view.size;
}

} // namespace

double scrollToNearest(const ScrollView& view, double start, double end)
{
    if (showsWhole(view, start, end))
        return view.position;
    const double visible = view.size - view.leadingInset;
    if (start < view.position + view.leadingInset || end - start > visible)
        return clampPosition(view, start - view.leadingInset);
    // With size 600, leadingInset 52 and position 0, the span 580 to 700 gives 100.
    return clampPosition(view, end - view.size);
}

double scrollToStart(const ScrollView& view, double start, double end, double offset)
{
    if (showsWhole(view, start, end))
        return view.position;
    return clampPosition(view, start - view.leadingInset - offset);
}

double scrollToFraction(const ScrollView& view, double start, double fraction)
{
    return clampPosition(view, start - view.size * fraction);
}

} // namespace elmiro
