#pragma once

#include "entities.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QQmlEngine>

namespace elmiro {

// The layout of a grid of video cards in as many columns as fit at 210 px: every row as
// tall as its tallest card (titles are never cut), and as a list model only the rows
// near the visible part, so a grid of hundreds of videos makes a few dozen cards.
//
// The rows of `model` (any list model with the video in its "modelData" role) are laid
// out for `width`; `visibleTop` and `visibleHeight` say which part shows, in the grid's
// own coordinates. Each row of this model: its index, top, height, and its videos.
class CardGridLayout : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY geometryChanged FINAL)
    Q_PROPERTY(qreal visibleTop READ visibleTop WRITE setVisibleTop NOTIFY windowChanged FINAL)
    Q_PROPERTY(qreal visibleHeight READ visibleHeight WRITE setVisibleHeight NOTIFY windowChanged FINAL)
    Q_PROPERTY(int columns READ columns NOTIFY geometryChanged FINAL)
    Q_PROPERTY(qreal cardWidth READ cardWidth NOTIFY geometryChanged FINAL)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY geometryChanged FINAL)
    // The tallest card of the whole list (for a line of cards that scrolls sideways).
    Q_PROPERTY(qreal tallestCard READ tallestCard NOTIFY geometryChanged FINAL)

public:
    static constexpr qreal kMinCardWidth = 210;
    static constexpr qreal kColumnSpacing = 20;
    static constexpr qreal kRowSpacing = 28;
    // Rows this far above and below the visible part exist too.
    static constexpr qreal kBuffer = 400;

    enum Roles { RowRole = Qt::UserRole + 1, TopRole, HeightRole, VideosRole, FirstIndexRole };

    explicit CardGridLayout(QObject* parent = nullptr);

    // A card's height at a width: the picture, the whole title, the channel's title (at
    // most two lines) and the time line.
    qreal cardHeight(const Video& video, qreal width);

    QAbstractItemModel* model() const { return m_model; }
    void setModel(QAbstractItemModel* model);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    qreal visibleTop() const { return m_visibleTop; }
    void setVisibleTop(qreal top);
    qreal visibleHeight() const { return m_visibleHeight; }
    void setVisibleHeight(qreal height);
    int columns() const { return m_columns; }
    qreal cardWidth() const { return m_cardWidth; }
    qreal contentHeight() const { return m_contentHeight; }
    qreal tallestCard() const { return m_tallest; }
    int totalRows() const { return int(m_tops.size()); }
    qreal rowTop(int row) const { return m_tops.value(row); }
    qreal rowHeight(int row) const { return m_heights.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void modelChanged();
    void geometryChanged();
    void windowChanged();

private:
    struct Shown {
        int row = 0;
        qreal top = 0;
        qreal height = 0;
        QVariantList videos;
        bool operator==(const Shown&) const = default;
    };
    void relayout();
    void updateWindow();
    Video videoAt(int index) const;
    Shown shownRow(int row) const;
    // Lines of a text in a font at a width, remembered per width.
    int lines(const QString& text, const QFont& font, qreal width, QHash<QString, int>& cache);

    QPointer<QAbstractItemModel> m_model;
    int m_videoRole = -1;
    qreal m_width = 0;
    qreal m_visibleTop = 0;
    qreal m_visibleHeight = 0;
    int m_columns = 1;
    qreal m_cardWidth = 0;
    qreal m_contentHeight = 0;
    qreal m_tallest = 0;
    QList<qreal> m_tops;
    QList<qreal> m_heights;
    QList<Shown> m_shown;
    QFont m_titleFont;
    QFont m_channelFont;
    qreal m_measuredWidth = -1;
    QHash<QString, int> m_titleLines; // at the measured width
    QHash<QString, int> m_channelLines;
};

} // namespace elmiro
