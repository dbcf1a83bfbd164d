/*
 * Arranges a flat list of videos into rows of cards and offers only the rows near the visible part
 * as a list model. A change of the source rows or the width goes through relayout(), which
 * measures the cards and rebuilds the row tops and heights. Scrolling goes straight to
 * updateWindow(), which reads those positions and adds, drops or refreshes rows. The shown rows
 * form one unbroken ascending run, and the code that edits them only at the ends relies on that.
 */
#include "cardgridlayout.h"

#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace elmiro {

namespace {

// The card's type, as its view sets it: 14 px semi-bold title, 12 px lines, 1.45 line
// height, a 10 px gap under the picture, 2 px between lines, 32 px kept for the menu.
constexpr int kTitlePx = 14;
constexpr int kLinePx = 12;
constexpr qreal kLineHeight = 1.45;
constexpr qreal kPictureGap = 10;
constexpr qreal kLineGap = 2;
constexpr qreal kMenuRoom = 32;

// Rounds to whole pixels: 14 px gives 20.3 and so 20, 12 px gives 17.4 and so 17.
qreal lineHeightOf(int px)
{
    return std::round(px * kLineHeight);
}

} // namespace

CardGridLayout::CardGridLayout(QObject* parent)
    : QAbstractListModel(parent)
{
    m_titleFont = QGuiApplication::font();
    m_titleFont.setPixelSize(kTitlePx);
    m_titleFont.setWeight(QFont::DemiBold);
    m_channelFont = QGuiApplication::font();
    m_channelFont.setPixelSize(kLinePx);
}

void CardGridLayout::setModel(QAbstractItemModel* model)
{
    if (m_model == model)
        return;
    // Without this, changes in the previous model would still trigger a layout of the new one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_videoRole = -1;
    if (m_model) {
        // Stays at -1 when the model has no such role; videoAt() then returns empty videos and the
        // cards are measured without text.
        m_videoRole = m_model->roleNames().key("modelData", -1);
        // These two signals share one signature, so one loop can connect both; the others differ
        // and are connected one by one.
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(m_model, signal, this, &CardGridLayout::relayout);
        connect(m_model, &QAbstractItemModel::modelReset, this, &CardGridLayout::relayout);
        connect(m_model, &QAbstractItemModel::dataChanged, this, &CardGridLayout::relayout);
        connect(m_model, &QAbstractItemModel::rowsMoved, this, &CardGridLayout::relayout);
    }
    emit modelChanged();
    relayout();
}

void CardGridLayout::setWidth(qreal width)
{
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    // Also sends geometryChanged, which is the notify signal of the width itself.
    relayout();
}

void CardGridLayout::setVisibleTop(qreal top)
{
    if (qFuzzyCompare(m_visibleTop, top))
        return;
    m_visibleTop = top;
    emit windowChanged();
    updateWindow();
}

void CardGridLayout::setVisibleHeight(qreal height)
{
    if (qFuzzyCompare(m_visibleHeight, height))
        return;
    m_visibleHeight = height;
    emit windowChanged();
    updateWindow();
}

int CardGridLayout::lines(const QString& text, const QFont& font, qreal width,
                          QHash<QString, int>& cache)
{
    // Both caches share one measured width, so a new width must empty both, or counts taken at the
    // old width would be returned. The caches are keyed by text alone, so each must be used with
    // one font only.
    if (!qFuzzyCompare(m_measuredWidth, width)) {
        m_titleLines.clear();
        m_channelLines.clear();
        m_measuredWidth = width;
    }
    const auto cached = cache.constFind(text);
    if (cached != cache.cend())
        return *cached;
    // As the text view lays it out: wrapped at words (anywhere when a word is too long),
    // with design metrics.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line breaks and so where the next one starts; it has to be
        // set before another line is created.
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    // Keeps room for one line even if the layout yields none.
    count = std::max(count, 1);
    cache.insert(text, count);
    return count;
}

// At a width of 210 the picture takes 118.125 and the text may use 178. With two title lines and
// one channel line the height is 118.125 + 10 + 40 + 2 + 17 + 2 + 17 = 206.125.
qreal CardGridLayout::cardHeight(const Video& video, qreal width)
{
    const qreal picture = width * 9 / 16;
    const qreal textWidth = std::max<qreal>(1, width - kMenuRoom);
    const int title = lines(video.title, m_titleFont, textWidth, m_titleLines);
    const int channel = std::min(2, lines(video.channelTitle, m_channelFont, textWidth, m_channelLines));
    return picture + kPictureGap + title * lineHeightOf(kTitlePx) + kLineGap
        + channel * lineHeightOf(kLinePx) + kLineGap + lineHeightOf(kLinePx);
}

Video CardGridLayout::videoAt(int index) const
{
    if (!m_model || m_videoRole < 0)
        return {};
    return m_model->data(m_model->index(index, 0), m_videoRole).value<Video>();
}

void CardGridLayout::relayout()
{
    const int count = m_model ? m_model->rowCount() : 0;
    // The last column has no gap after it, so one gap is added to the width before dividing: 700
    // gives 720 / 230 and so 3 columns, each (700 - 40) / 3 = 220 wide. Below 210 there is still
    // one column, narrower than the minimum.
    const int columns =
        std::max(1, int(std::floor((m_width + kColumnSpacing) / (kMinCardWidth + kColumnSpacing))));
    const qreal cardWidth = std::max<qreal>(0, (m_width - (columns - 1) * kColumnSpacing) / columns);
    // One is added to both sides because qFuzzyCompare is no use against zero, which is where the
    // card width starts.
    const bool geometry = columns != m_columns || !qFuzzyCompare(cardWidth + 1, m_cardWidth + 1);
    m_columns = columns;
    m_cardWidth = cardWidth;

    // Rounds up so that a part-filled last row counts: 7 videos in 3 columns make 3 rows.
    const int rows = (count + columns - 1) / columns;
    m_tops.resize(rows);
    m_heights.resize(rows);
    qreal top = 0;
    for (int r = 0; r < rows; ++r) {
        qreal height = 0;
        for (int i = r * columns; i < std::min(count, (r + 1) * columns); ++i)
            height = std::max(height, cardHeight(videoAt(i), cardWidth));
        m_tops[r] = top;
        m_heights[r] = height;
        top += height + kRowSpacing;
    }
    // The loop adds a gap after every row, so the one below the last row is taken off again.
    m_contentHeight = rows > 0 ? top - kRowSpacing : 0;
    m_tallest = m_heights.isEmpty() ? 0 : *std::max_element(m_heights.cbegin(), m_heights.cend());
    if (geometry && !m_shown.isEmpty()) {
        // Other columns: every shown row is another one.
        beginResetModel();
        m_shown.clear();
        endResetModel();
    }
    emit geometryChanged();
    updateWindow();
}

// Takes a full snapshot of a row, videos included, so that updateWindow() can compare it with the
// one shown and report only real changes.
CardGridLayout::Shown CardGridLayout::shownRow(int row) const
{
    Shown s{row, m_tops.at(row), m_heights.at(row), {}};
    const int count = m_model ? m_model->rowCount() : 0;
    for (int i = row * m_columns; i < std::min(count, (row + 1) * m_columns); ++i)
        s.videos.append(QVariant::fromValue(videoAt(i)));
    return s;
}

void CardGridLayout::updateWindow()
{
    // The rows that meet the visible part with its margins.
    const qreal from = m_visibleTop - kBuffer;
    // With the top at 1000 and a height of 800, rows that touch 600 to 2200 are kept.
    const qreal to = m_visibleTop + m_visibleHeight + kBuffer;
    // The tops ascend, so the row before the first top beyond the edge is the last one starting at
    // or above it. If that row ends above the edge, the loop below steps past it. With tops 0 and
    // 228, heights of 200 and an edge at 210, the search gives row 0 and the loop moves on to row
    // 1.
    const auto firstIt = std::upper_bound(m_tops.cbegin(), m_tops.cend(), from);
    int first = std::max(0, int(firstIt - m_tops.cbegin()) - 1);
    while (first < m_tops.size() && m_tops.at(first) + m_heights.at(first) < from)
        ++first;
    int last = first - 1;
    while (last + 1 < m_tops.size() && m_tops.at(last + 1) <= to)
        ++last;
    // The margins alone would still select rows, so a view without height gets an empty range.
    if (m_visibleHeight <= 0)
        last = first - 1;

    // Rows that leave, at either end.
    while (!m_shown.isEmpty() && (m_shown.first().row < first || m_shown.first().row > last)) {
        beginRemoveRows({}, 0, 0);
        m_shown.removeFirst();
        endRemoveRows();
    }
    // If no shown row is in range, the loop above has already emptied the list and this one does
    // nothing.
    while (!m_shown.isEmpty() && (m_shown.last().row > last || m_shown.last().row < first)) {
        const int at = int(m_shown.size()) - 1;
        beginRemoveRows({}, at, at);
        m_shown.removeLast();
        endRemoveRows();
    }
    // For an empty range the loops above have removed every row, and the code below needs at least
    // one row to show.
    if (first > last)
        return;
    // Rows still shown follow their content; new rows come at either end.
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const Shown now = shownRow(m_shown.at(i).row);
        if (now == m_shown.at(i))
            continue;
        m_shown[i] = now;
        emit dataChanged(index(int(i)), index(int(i)));
    }
    // With nothing shown, this value makes the next block insert the whole range: for rows 2 to 5
    // it is 6, and model rows 0 to 3 are inserted. It also ensures that m_shown has a last row to
    // read further down.
    const int shownFirst = m_shown.isEmpty() ? last + 1 : m_shown.first().row;
    if (first < shownFirst) {
        beginInsertRows({}, 0, shownFirst - first - 1);
        QList<Shown> before;
        for (int r = first; r < shownFirst; ++r)
            before.append(shownRow(r));
        m_shown = before + m_shown;
        endInsertRows();
    }
    const int shownLast = m_shown.last().row;
    if (last > shownLast) {
        const int at = int(m_shown.size());
        beginInsertRows({}, at, at + last - shownLast - 1);
        for (int r = shownLast + 1; r <= last; ++r)
            m_shown.append(shownRow(r));
        endInsertRows();
    }
}

int CardGridLayout::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant CardGridLayout::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Shown& s = m_shown.at(index.row());
    switch (role) {
    case RowRole: return s.row;
    case TopRole: return s.top;
    case HeightRole: return s.height;
    case VideosRole: return s.videos;
    // Worked out from the current column count and not stored in the snapshot, so a new column
    // count has to reset the model, as relayout() does. Row 2 of 3 columns starts at video 6.
    case FirstIndexRole: return s.row * m_columns;
    }
    return {};
}

QHash<int, QByteArray> CardGridLayout::roleNames() const
{
    return {{RowRole, "row"},
            {TopRole, "rowTop"},
            {HeightRole, "rowHeight"},
            {VideosRole, "videos"},
            {FirstIndexRole, "firstIndex"}};
}

} // namespace elmiro
