#pragma once

namespace elmiro {

// The top bar drawn over the top of the page's scroll area.
constexpr double kTopBarHeight = 52;

// A scroll area along one axis: the content offset (contentY or contentX, 0 to
// `maxPosition`), the view's length, and a band at the view's start that something drawn
// over it hides (the top bar over the page).
struct ScrollView {
    double position = 0;
    double size = 0;
    double maxPosition = 0;
    double leadingInset = 0;
};

// The offset that shows the content span [start, end) by the shortest move: unchanged when
// it already shows whole; else its start at the visible start when it lies before, or when
// it is longer than the visible part; else its end at the view's end.
double scrollToNearest(const ScrollView& view, double start, double end);

// The offset that puts `start` `offset` past the visible start when the span [start, end)
// does not show whole; unchanged when it does.
double scrollToStart(const ScrollView& view, double start, double end, double offset);

// The offset that puts `start` a `fraction` of the view's size past the visible start, as
// far as the content reaches (never before its start nor past its end).
double scrollToFraction(const ScrollView& view, double start, double fraction);

} // namespace elmiro
