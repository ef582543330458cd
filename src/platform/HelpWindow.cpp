/*
 * Shows HTML help files in a single top-level window and scrolls to a named anchor. showTopic
 * drives it: it raises the window, checks that the file can be opened, has load read it when the
 * browser holds another page or an older version, then sets the source again with the anchor as
 * fragment. HelpBrowser decodes the bytes and moves anchors on the way in, so hasAnchor searches
 * the corrected page. shownFile_ and shownStamp_ record what was loaded last; an empty shownFile_
 * means the error message is on show.
 */
#include "platform/HelpWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vedral {

namespace {

const char* const DefaultTitle = "Vedral Help";

bool isHelpFile(const QUrl& url)
{
    return url.isLocalFile() && url.path().endsWith(QLatin1String(".hlp"), Qt::CaseInsensitive);
}

// Qt's HTML reader drops an empty anchor that stands between two blocks ("</p><a name="101"></a><h2>"),
// the usual way of marking a topic; moved inside the block that follows, it names that block.
QString withReachableAnchors(const QString& html)
{
    // Group 1 takes a run of empty anchors, group 2 the opening tag after it, and the replacement
    // swaps them: `<a name="101"></a><h2>Setup` becomes `<h2><a name="101"></a>Setup`. An anchor
    // with text inside does not match and stays where it is.
    static const QRegularExpression emptyAnchorsBeforeBlock(
        QStringLiteral("((?:<a\\s[^>]*?\\b(?:name|id)\\s*=[^>]*?(?:/>|>\\s*</a\\s*>)\\s*)+)"
                       "(<(?:h[1-6]|p|div|li|pre|blockquote|dt|dd|center)\\b[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    out.replace(emptyAnchorsBeforeBlock, QStringLiteral("\\2\\1"));
    return out;
}

// The help files keep their .hlp names but hold HTML: open them (and links to them) as HTML.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& url) override
    {
        // Images, style sheets and pages with other names keep Qt's own loading; the decoding
        // below is for local .hlp pages.
        if (type != QTextDocument::HtmlResource || !isHelpFile(url))
            return QTextBrowser::loadResource(type, url);
        QFile f(url.toLocalFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        // Goes by a byte-order mark or the charset named in the HTML. The decoder is invalid when
        // Qt does not support that charset, and UTF-8 is tried instead.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        return withReachableAnchors(decoder.decode(bytes));
    }

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override
    {
        // A link clicked in a page can arrive without a resource type; naming it HTML here leads
        // it into the .hlp branch of loadResource.
        if (type == QTextDocument::UnknownResource && isHelpFile(url))
            type = QTextDocument::HtmlResource;
        QTextBrowser::doSetSource(url, type);
    }
};

// Anchor names sit in the character formats of the text, so every fragment of every block is
// checked until one carries the name. The document must be loaded before this is called.
bool hasAnchor(const QTextDocument* doc, const QString& name)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor() && f.anchorNames().contains(name))
                return true;
        }
    return false;
}

// Folds time and size into one number: a save one millisecond later adds 31, one more byte adds 1.
// A file rewritten at the same length thus still gets a new stamp once its time differs.
qint64 stampOf(const QFileInfo& fi) { return fi.lastModified().toMSecsSinceEpoch() * 31 + fi.size(); }

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style)
{
    return QIcon::fromTheme(QLatin1String(name), style->standardIcon(fallback));
}

// The QPointer turns null when the window is deleted, so instance() then makes a new window and
// existing() returns null instead of a dangling pointer.
QPointer<HelpWindow>& theWindow()
{
    static QPointer<HelpWindow> w;
    return w;
}

} // namespace

HelpWindow& HelpWindow::instance()
{
    QPointer<HelpWindow>& w = theWindow();
    if (!w) {
        w = new HelpWindow;
        // The window has no parent that would delete it, so it is tied to the end of the
        // application. This needs a QApplication to exist before the first call.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, &QObject::deleteLater);
    }
    return *w;
}

HelpWindow* HelpWindow::existing() { return theWindow(); }

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QLatin1String(DefaultTitle));

    // Icon-only buttons: they need no texts in either language.
    back_ = new QToolButton(this);
    forward_ = new QToolButton(this);
    home_ = new QToolButton(this);
    back_->setIcon(themeIcon("go-previous", QStyle::SP_ArrowBack, style()));
    forward_->setIcon(themeIcon("go-next", QStyle::SP_ArrowForward, style()));
    home_->setIcon(themeIcon("go-home", QStyle::SP_DirHomeIcon, style()));
    back_->setEnabled(false);
    forward_->setEnabled(false);
    for (QToolButton* b : {back_, forward_, home_})
        b->setAutoRaise(true);

    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home_);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    // Goes through showTopic rather than the browser's own home, so a file changed on disk is read
    // again. While the error message is shown there is no file to go to and the button does
    // nothing.
    connect(home_, &QToolButton::clicked, this, [this] {
        if (!shownFile_.isEmpty())
            showTopic(shownFile_, QStringLiteral("contents"));
    });
    // Both buttons start disabled because a new window has no history; from here on the browser's
    // signals switch them.
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { updateTitle(); });

    resize(720, 600);
}

void HelpWindow::updateTitle()
{
    // The default title stands in for a page without a title and for the error message, whose
    // document is not a help page.
    const QString t = shownFile_.isEmpty() ? QString() : browser_->documentTitle().trimmed();
    setWindowTitle(t.isEmpty() ? QLatin1String(DefaultTitle) : t);
}

void HelpWindow::load(const QString& file)
{
    // Made absolute in the same way as in showTopic, since the two URLs are compared with the
    // browser's source.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    // Set before the browser reads the file: sourceChanged runs updateTitle, which looks at
    // shownFile_.
    shownFile_ = file;
    shownStamp_ = stampOf(QFileInfo(file));
    // The browser does not read a source again that it thinks it has.
    if (browser_->source().adjusted(QUrl::RemoveFragment) == url)
        browser_->reload();
    else
        browser_->setSource(url, QTextDocument::HtmlResource);
    // Back must not lead to pages visited before this load.
    browser_->clearHistory();
    updateTitle();
}

void HelpWindow::showTopic(const QString& file, const QString& anchor)
{
    // Shown first: the browser scrolls to an anchor only once it is visible.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();

    const QFileInfo fi(file);
    QFile probe(file);
    // A directory fails isFile, and the trial open catches a file that exists but cannot be read.
    if (file.isEmpty() || !fi.isFile() || !probe.open(QIODevice::ReadOnly)) {
        // Clearing this also forces a load the next time, even for the same path, because the
        // names no longer match.
        shownFile_.clear();
        browser_->clearHistory();
        browser_->setPlainText(QStringLiteral("Cannot find the help file\n") + file);
        updateTitle();
        return;
    }
    probe.close();
    QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
    // Load unless the browser already shows this version of the file (a link may have led elsewhere).
    if (file != shownFile_ || stampOf(fi) != shownStamp_ || browser_->source().adjusted(QUrl::RemoveFragment) != url)
        load(file);

    // The document is current by now, so the anchor can be looked up. An unknown one leaves the
    // URL without a fragment, which leads to the top of the page.
    if (!anchor.isEmpty() && hasAnchor(browser_->document(), anchor))
        url.setFragment(anchor);
    // The page is already in the browser, so this moves within it and does not read the file
    // again.
    browser_->setSource(url, QTextDocument::HtmlResource);
    if (url.fragment().isEmpty())
        browser_->verticalScrollBar()->setValue(0); // no anchor: the top
    updateTitle();
}

} // namespace vedral
