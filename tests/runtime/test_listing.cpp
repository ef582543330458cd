// Folder listings made faster: the caller's filter before the sort, collation keys made once, and one reading of
// a folder shared by the folder list and the file list, never a stale one.
#include "common/TestEnv.h"
#include "runtime/FileSystem.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vb;
using vedral::test::TestEnv;

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The order the listing always had: each pair compared by the numeric, case-blind collator, ties by code points.
QStringList referenceOrder(QStringList names)
{
    QLocale loc;
    if (loc.language() == QLocale::C)
        loc = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator c(loc);
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int r = c.compare(a, b);
        return r != 0 ? r < 0 : a < b;
    });
    return names;
}

TEST(SortNatural, GivesThePairwiseCollatorOrder)
{
    const QStringList cases[] = {
        {"img10.jpg", "img2.jpg", "IMG1.jpg", "img1.jpg", "img01.jpg", "img001.jpg", "Img2.JPG"},
        {"a", "B", "b", "A", "á", "Ä", "ab", "a b", "a-b", "a_b", "a.b", "a10b", "a9b", "a09b"},
        {"photo 100", "photo 20", "photo 3", "photo3", "photo03", "Photo 3", "photo 3 (2)", "photo 3 (10)"},
        {"x1y10", "x1y9", "x10y1", "x9y1", "x1y09", "2000", "999", "0999", "1e3", "", "z", "Z", "ß", "ss"},
        {"Ωmega", "omega", "éclair", "eclair", "Eclair", "zebra", "Zürich", "zurich", "日本", "中文", "😀", "a😀"},
    };
    for (const QStringList& c : cases) {
        QStringList got = c;
        sortNatural(got);
        EXPECT_EQ(got, referenceOrder(c)) << c.join(' ').toStdString();
    }
    // A big shuffled list of numbered names, as a camera folder holds.
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many << QString("%1%2.%3").arg(i % 3 ? "IMG_" : "img_").arg((i * 7919) % 5000).arg(i % 5 ? "jpg" : "JPG");
    QStringList got = many;
    sortNatural(got);
    EXPECT_EQ(got, referenceOrder(many));
}

class ListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = env.mkdir("list");
        for (const char* n : {"img10.jpg", "img2.jpg", "Img1.JPG", "notes.txt", "clip.avi", "b.gif", ".hidden.jpg"})
            touch(dir + "/" + n);
        QDir(dir).mkdir("sub10");
        QDir(dir).mkdir("Sub2");
        QDir(dir).mkdir(".hid");
        QFile::link(dir + "/sub10", dir + "/linkdir");
        QFile::link(dir + "/img2.jpg", dir + "/linkfile.jpg");
        QFile::link(dir + "/gone", dir + "/dead.jpg");
    }
    TestEnv env;
    QString dir;
};

TEST_F(ListingTest, TheCallersFilterNarrowsTheListAndKeepsItsOrder)
{
    auto jpgOnly = [](const QString& n) { return n.endsWith(".jpg", Qt::CaseInsensitive); };
    const QStringList all = Dir(dir + "/*.*");
    QStringList expected;
    for (const QString& n : all)
        if (jpgOnly(n))
            expected << n;
    EXPECT_EQ(Dir(dir + "/*.*", 0, jpgOnly), expected);
    EXPECT_EQ(expected, QStringList({"Img1.JPG", "img2.jpg", "img10.jpg", "linkfile.jpg"}));
    // The pattern still applies, and an existence test asks the filter too.
    EXPECT_EQ(Dir(dir + "/img*", 0, jpgOnly), QStringList({"Img1.JPG", "img2.jpg", "img10.jpg"}));
    EXPECT_EQ(Dir(dir + "/img2.jpg", 0, jpgOnly), QStringList({"img2.jpg"}));
    EXPECT_TRUE(Dir(dir + "/notes.txt", 0, jpgOnly).isEmpty());
    EXPECT_TRUE(Dir(dir + "/*.*", 0, [](const QString&) { return false; }).isEmpty());
}

TEST_F(ListingTest, SubfoldersAreTheFoldersAndFolderLinksWithoutHiddenOnes)
{
    EXPECT_EQ(SubfolderNames(dir), QStringList({"linkdir", "Sub2", "sub10"}));
    EXPECT_TRUE(SubfolderNames(dir + "/missing").isEmpty());
    EXPECT_TRUE(SubfolderNames(dir + "/notes.txt").isEmpty());
    // The same names as the folders of a listing with the folder attribute.
    QStringList folders;
    for (const QString& n : Dir(dir + "/*", vbDirectory))
        if (QFileInfo(dir + "/" + n).isDir())
            folders << n;
    EXPECT_EQ(SubfolderNames(dir), folders);
}

TEST_F(ListingTest, AReadingSharedByBothListsIsNeverStale)
{
    // Only a folder whose last change is a while back is read once for both lists; wait until this one is.
    struct stat st {};
    auto settled = [&] {
        ::stat(QFile::encodeName(dir).constData(), &st);
        return QDateTime::currentMSecsSinceEpoch() - qint64(st.st_ctim.tv_sec) * 1000 - st.st_ctim.tv_nsec / 1000000 >
               2500;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
    const QStringList before = Dir(dir + "/*.*");
    EXPECT_EQ(SubfolderNames(dir), QStringList({"linkdir", "Sub2", "sub10"}));
    EXPECT_EQ(Dir(dir + "/*.*"), before);

    // Changes made right after the reading show at once.
    touch(dir + "/img3.jpg");
    QDir(dir).mkdir("sub3");
    EXPECT_TRUE(Dir(dir + "/*.*").contains("img3.jpg"));
    EXPECT_EQ(SubfolderNames(dir), QStringList({"linkdir", "Sub2", "sub3", "sub10"}));
    ASSERT_TRUE(QFile::remove(dir + "/img2.jpg"));
    const QStringList after = Dir(dir + "/*.*");
    EXPECT_FALSE(after.contains("img2.jpg"));
    EXPECT_FALSE(after.contains("linkfile.jpg")); // its target went: a dangling link is left out
    // A link's target is looked at each time, even with the folder itself unchanged.
    touch(dir + "/gone");
    EXPECT_TRUE(Dir(dir + "/*.*").contains("dead.jpg"));
}

} // namespace
