// Every window of the program, shown with its frame on: each control that shows lies wholly inside the
// client area and inside every container around it, so that no button or label is cut at an edge.
#include "associations/TechLink.h"
#include "common/Pictures.h"
#include "core/TechLan.h"
#include "imagelist/frmList.h"
#include "mainwindow/StartupFixture.h"
#include "mainwindow/TechCre.h"
#include "runtime/Frame.h"
#include "runtime/Units.h"
#include "thumbindex/frmIndex.h"
#include "view/frmMessage.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// The part of the form in which w can show: the client area cut by each of w's containers.
QRect visibleArea(const QWidget* form, const QWidget* w)
{
    QRect area = form->rect();
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        area &= QRect(p->mapTo(form, QPoint(0, 0)), p->size());
    return area;
}

bool isContainerOrRule(const QWidget* w)
{
    // Frames hold controls or draw a rule; a rule may run across an edge by design, and a frame's
    // contents are checked one by one.
    return dynamic_cast<const vb::Frame*>(w) || qobject_cast<const QGroupBox*>(w);
}

// Names the controls that show only partly.
QStringList cutControls(const QWidget* form)
{
    QStringList cut;
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(form) || isContainerOrRule(w) || w->objectName().isEmpty())
            continue;
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        const QRect area = visibleArea(form, w);
        // A control placed wholly outside is hidden there on purpose (the index's focus keeper).
        if (!r.intersects(area))
            continue;
        if (!area.contains(r))
            cut << QStringLiteral("%1 (%2,%3 %4x%5 in %6,%7 %8x%9)")
                       .arg(w->objectName())
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(area.x())
                       .arg(area.y())
                       .arg(area.width())
                       .arg(area.height());
    }
    return cut;
}

// Names the buttons and boxes whose caption is wider than the control shows it.
QStringList clippedCaptions(const QWidget* form)
{
    QStringList clipped;
    for (const QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(form) || b->text().isEmpty() || b->objectName().isEmpty())
            continue;
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        int need = 0;
        if (qobject_cast<const QPushButton*>(b))
            need = b->fontMetrics().horizontalAdvance(text) + 6; // a little room on either side
        else
            need = b->sizeHint().width(); // box or circle, spacing and the text
        if (need > b->width())
            clipped << QStringLiteral("%1 \"%2\" (%3 of %4)").arg(b->objectName(), text).arg(b->width()).arg(need);
    }
    return clipped;
}

class ClientAreaTest : public StartupTest {
protected:
    void checkEveryWindow(const char* language)
    {
        const QString folder = env.mkdir(QStringLiteral("pics"));
        writePicture(folder + QStringLiteral("/a.bmp"), {200, 150}, Qt::darkCyan);
        setSetting("UserDef", "Language", QString::fromLatin1(language));
        setSetting("UserDef", "Path", folder);
        FrmMain& m = start();
        QCoreApplication::processEvents();

        frmList().show();
        techCre().show();
        techLink().show();
        techLan().show();
        frmMessage().show();
        vb::Form* forms[] = {&m, &frmIndex(), &frmList(), &techCre(), &techLink(), &techLan(), &frmMessage()};
        for (vb::Form* f : forms) {
            SCOPED_TRACE(f->Name().toStdString());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            // Once the frame is known the runtime settles the geometry; then the client area is final.
            QTRY_VERIFY(f->frameGeometry() != f->geometry() || f->windowFlags().testFlag(Qt::FramelessWindowHint));
            QCoreApplication::processEvents();
            EXPECT_EQ(cutControls(f).join(QStringLiteral("; ")).toStdString(), "");
            EXPECT_EQ(clippedCaptions(f).join(QStringLiteral("; ")).toStdString(), "");
        }

        // The design sizes are the client areas; the frame comes on top.
        struct Size {
            vb::Form* form;
            float width, height;
        };
        for (const Size& s :
             {Size{&techCre(), 5730, 4350}, Size{&techLink(), 4800, 6315}, Size{&techLan(), 4905, 1395},
              Size{&frmMessage(), 6330, 3450}, Size{&frmList(), 5700, 7425}, Size{&frmIndex(), 6090, 8580}}) {
            SCOPED_TRACE(s.form->Name().toStdString());
            EXPECT_FLOAT_EQ(s.form->ScaleWidth(), s.width);
            EXPECT_FLOAT_EQ(s.form->ScaleHeight(), s.height);
            const QRect fg = s.form->frameGeometry();
            EXPECT_FLOAT_EQ(s.form->Width(), vb::pxToTwips(fg.width()));
            EXPECT_FLOAT_EQ(s.form->Height(), vb::pxToTwips(fg.height()));
        }
    }
};

} // namespace

TEST_F(ClientAreaTest, NoControlOfAnyWindowIsCutInEnglish) { checkEveryWindow("EN"); }

TEST_F(ClientAreaTest, NoControlOfAnyWindowIsCutInItalian) { checkEveryWindow("IT"); }
