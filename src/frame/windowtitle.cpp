/*
 * Builds the window title from the page titles declared in QML. A PageTitle joins its window's
 * PageTitles on completion and leaves on destruction; each join, departure or text change
 * recomputes the title from the last one in the list.
 */
#include "windowtitle.h"

#include "windowsession.h"

namespace elmiro {

namespace {

bool isDropped(char32_t c)
{
    // Embeddings, overrides and isolates; the marks (LRM, RLM) only steer neutrals.
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return true;
    // Tabs and line breaks are kept here so that simplified() can turn them into spaces.
    return QChar::category(c) == QChar::Other_Control && !QChar::isSpace(c);
}

} // namespace

QString composeWindowTitle(const QString& page)
{
    QString kept;
    kept.reserve(page.size());
    // Whole code points are walked, so surrogate pairs stay together.
    for (const char32_t c : page.toUcs4())
        if (!isDropped(c))
            kept.append(QString::fromUcs4(&c, 1));
    kept = kept.simplified();
    const QString product = QStringLiteral("Elmiro");
    return kept.isEmpty() ? product : kept + QStringLiteral(" \u2014 ") + product;
}

void PageTitles::add(PageTitle* title)
{
    // Adding a title again moves it to the end without a duplicate.
    m_titles.removeAll(title);
    m_titles.append(title);
    update();
}

void PageTitles::remove(PageTitle* title)
{
    m_titles.removeAll(title);
    update();
}

void PageTitles::update()
{
    m_titles.removeAll(nullptr);
    const QString next = composeWindowTitle(m_titles.isEmpty() ? QString()
                                                                : m_titles.last()->text());
    if (std::exchange(m_windowTitle, next) != next)
        emit windowTitleChanged();
}

PageTitle::~PageTitle()
{
    if (m_titles)
        m_titles->remove(this);
}

void PageTitle::setText(const QString& text)
{
    if (m_text == text)
        return;
    // Stored before update(), which reads it back.
    m_text = text;
    emit textChanged();
    if (m_titles)
        m_titles->update();
}

void PageTitle::attach(PageTitles* titles)
{
    if (m_titles == titles)
        return;
    if (m_titles)
        m_titles->remove(this);
    m_titles = titles;
    if (m_titles)
        m_titles->add(this);
}

void PageTitle::componentComplete()
{
    if (QQmlEngine* engine = qmlEngine(this))
        attach(sessionService<PageTitles>(engine));
}

} // namespace elmiro
