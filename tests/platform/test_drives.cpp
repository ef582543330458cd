/*
 * Turns the text of a Linux mount table into a list of drives and finds the drive a path lies on.
 * The parser tests feed parseMountInfo written tables and compare the result, in order, with
 * expected rows through expectRows. The driveOf tests use lists put together by the small builders
 * here and look at where one mount point ends and another begins. The last two tests go through
 * the program-wide drives slot, first with a fake and then with the real service, and their
 * fixture clears the slot afterwards.
 */
#include "fakes/FakeDrives.h"
#include "platform/Drives.h"

#include <gtest/gtest.h>

using namespace vedral;

namespace {

// A desktop seen from a container: overlay root, a home disk with bind mounts of it, network shares, a disc,
// a USB stick, and the usual pseudo file systems.
const QByteArray kDesktop = R"(22 26 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:5 - proc proc rw
23 26 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:6 - sysfs sysfs rw
24 26 0:6 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8000000k,mode=755
26 1 0:50 / / rw,relatime master:1 - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w
30 26 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:7 - tmpfs tmpfs rw,size=1600000k,mode=755
31 26 8:2 / /home rw,relatime shared:20 - ext4 /dev/sda2 rw
32 26 8:2 /me/shared /srv/shared rw,relatime shared:20 - ext4 /dev/sda2 rw
33 26 8:2 / /mnt/home\040again rw,relatime shared:20 - ext4 /dev/sda2 rw
34 26 0:60 / /net/photos rw,relatime shared:30 - nfs4 nas:/photos rw,vers=4.2
35 26 0:61 / /mnt/win\040share rw,relatime shared:31 - cifs //server/pics rw,vers=3.1.1
36 26 11:0 / /media/cd ro,nosuid,nodev,relatime shared:40 - iso9660 /dev/sr0 ro,nojoliet
37 26 8:17 / /media/usb\040stick rw,nosuid,nodev,relatime shared:41 - vfat /dev/sdb1 rw
38 26 7:3 / /snap/core/123 ro,nodev,relatime shared:42 - squashfs /dev/loop3 ro
39 30 0:70 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:43 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000
40 30 0:71 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:44 - fuse.portal portal rw,user_id=1000
41 26 0:25 / /dev/shm rw,nosuid,nodev shared:3 - tmpfs tmpfs rw
)";

// The part of a DriveInfo the tests compare. The first member is what listText() gives, so mount
// point and label are checked together, and for an empty drive it is the device.
struct Row {
    QString text;
    int type;
    bool ready;
    QString device;
};

std::vector<Row> rows(const QList<DriveInfo>& list)
{
    std::vector<Row> out;
    for (const DriveInfo& d : list)
        out.push_back({d.listText(), d.type, d.ready, d.device});
    return out;
}

void expectRows(const QList<DriveInfo>& list, const std::vector<Row>& want)
{
    // The sizes are asserted first because the loop indexes got by the length of want. The
    // assertion leaves this function alone; the calling test carries on.
    const std::vector<Row> got = rows(list);
    ASSERT_EQ(got.size(), want.size()) << "drive count";
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].text.toStdString());
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].ready, want[i].ready);
        EXPECT_EQ(got[i].device, want[i].device);
    }
}

// The device is made up from the mount point, "dev:/home" for "/home", so that two drives in a
// list differ in it as well. The root gets an ordinary disk name.
DriveInfo mounted(const QString& mp, int type, bool ready = true, const QString& label = {})
{
    DriveInfo d;
    d.mountPoint = mp;
    d.device = mp == "/" ? "/dev/sda1" : "dev:" + mp;
    d.type = type;
    d.ready = ready;
    d.label = label;
    return d;
}

// An optical drive without a disc has no mount point. It stays empty here, and the device is what
// identifies and names the drive.
DriveInfo emptyOptical(const QString& device)
{
    DriveInfo d;
    d.device = device;
    d.type = DriveCDRom;
    d.ready = false;
    return d;
}

class DrivesSlot : public ::testing::Test {
protected:
    // Done in the destructor, so a fake is also removed when an assertion ends the test early. A
    // null slot means the real drives are used again.
    ~DrivesSlot() override { setDrives(nullptr); }
};

} // namespace

// Of the 16 mounts 7 remain. The pseudo file systems, the snap image and the portal are left out,
// and /srv/shared and /mnt/home again go because they show the same disk, 8:2, as /home. The
// second argument names the optical devices: sr0 is mounted and listed as such, so just sr1 is
// added as an empty drive. The third names the removable ones.
TEST(ParseMountInfo, DesktopVolumesInOrderWithPseudoAndDuplicatesLeftOut)
{
    const QList<DriveInfo> list = parseMountInfo(kDesktop, {"/dev/sr0", "/dev/sr1"}, {"/dev/sdb1"});
    // The root comes first, the other mounts follow sorted by mount point, and empty drives close
    // the list. The \040 of the table has become a blank.
    expectRows(list, {
                         {"/", DriveFixed, true, "overlay"},
                         {"/home", DriveFixed, true, "/dev/sda2"},
                         {"/media/cd", DriveCDRom, true, "/dev/sr0"},
                         {"/media/usb stick", DriveRemovable, true, "/dev/sdb1"},
                         {"/mnt/win share", DriveNetwork, true, "//server/pics"},
                         {"/net/photos", DriveNetwork, true, "nas:/photos"},
                         {"/run/user/1000/gvfs", DriveNetwork, true, "gvfsd-fuse"},
                         {"/dev/sr1", DriveCDRom, false, "/dev/sr1"},
                     });
    EXPECT_EQ(list.last().mountPoint, "");
    // Without the removable list the stick is an ordinary disk.
    EXPECT_EQ(parseMountInfo(kDesktop, {"/dev/sr0"})[3].type, DriveFixed);
}

TEST(ParseMountInfo, EdgeCases)
{
    // One table and the rows it must give. The optical devices are passed in apart from the text,
    // because a drive without a disc has no line in a mount table.
    struct Case {
        const char* name;
        QByteArray text;
        QStringList optical;
        std::vector<Row> want;
    };
    // In a line the fourth field is the folder of the file system that is mounted and the fifth
    // the place it is mounted on. So for 8:5 the later line with "/" at /zzz beats the earlier one
    // with /pics at /aaa. Escapes are octal: \011 is a tab, \134 a backslash, \040 a blank.
    // Natural order ignores case and compares numbers, which puts Disk2 before disk10 and sr2
    // before sr10. A line without the lone "-" is dropped.
    const std::vector<Case> cases = {
        {"no text still lists the root", "", {}, {{"/", DriveFixed, true, ""}}},
        {"a later mount hides the disk under it",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:3 / /data rw - ext4 /dev/sda3 rw\n"
         "3 1 0:80 / /data rw - tmpfs tmpfs rw\n",
         {},
         {{"/", DriveFixed, true, "/dev/sda1"}}},
        {"the root's own disk mounted again elsewhere is the root",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:1 /var/www /srv/www rw - ext4 /dev/sda1 rw\n",
         {},
         {{"/", DriveFixed, true, "/dev/sda1"}}},
        {"the whole file system wins over an earlier bind of a folder",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:5 /pics /aaa rw - ext4 /dev/sda5 rw\n"
         "3 1 8:5 / /zzz rw - ext4 /dev/sda5 rw\n",
         {},
         {{"/", DriveFixed, true, "/dev/sda1"}, {"/zzz", DriveFixed, true, "/dev/sda5"}}},
        {"escapes: tab, backslash, blank",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:5 / /mnt/a\\011b\\134c\\040d rw - ext4 /dev/sda5 rw\n",
         {},
         {{"/", DriveFixed, true, "/dev/sda1"}, {"/mnt/a\tb\\c d", DriveFixed, true, "/dev/sda5"}}},
        {"udf disc, RAM disk, proc left out, natural order, empty drives last in device order",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:6 / /mnt/disk10 rw - ext4 /dev/sda6 rw\n"
         "3 1 8:7 / /mnt/Disk2 rw - ext4 /dev/sda7 rw\n"
         "4 1 11:1 / /media/dvd ro - udf /dev/sr1 ro\n"
         "5 1 1:0 / /mnt/ram rw - ext2 /dev/ram0 rw\n"
         "6 1 0:90 / /mnt/proc rw - proc proc rw\n",
         {"/dev/sr10", "/dev/sr1", "/dev/sr2"},
         {{"/", DriveFixed, true, "/dev/sda1"},
          {"/media/dvd", DriveCDRom, true, "/dev/sr1"},
          {"/mnt/Disk2", DriveFixed, true, "/dev/sda7"},
          {"/mnt/disk10", DriveFixed, true, "/dev/sda6"},
          {"/mnt/ram", DriveRamDisk, true, "/dev/ram0"},
          {"/dev/sr2", DriveCDRom, false, "/dev/sr2"},
          {"/dev/sr10", DriveCDRom, false, "/dev/sr10"}}},
        {"optional fields and garbage lines",
         "garbage\n"
         "1 0 8:1 / / rw shared:1 master:2 propagate_from:3 - btrfs /dev/nvme0n1p2 rw\n"
         "2 1 8:2 / /boot/efi rw shared:4 - vfat /dev/nvme0n1p1 rw\n"
         "3 1 0:99 / /broken rw\n",
         {},
         {{"/", DriveFixed, true, "/dev/nvme0n1p2"}, {"/boot/efi", DriveFixed, true, "/dev/nvme0n1p1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No removable list is passed, so a vfat partition such as /boot/efi counts as a fixed
        // disk.
        expectRows(parseMountInfo(c.text, c.optical), c.want);
    }
}

TEST(ParseMountInfo, AFileBoundOverIsNoVolumeAndDoesNotHideAFolderOfTheSameDisk)
{
    // A container: overlay root, files and a folder bound in from the host's disk.
    const QByteArray text = "1 0 0:50 / / rw - overlay overlay rw\n"
                            "2 1 8:1 /docker/c1/hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
                            "3 1 8:1 /docker/volumes/pics/_data /pics rw - ext4 /dev/sda1 rw\n";
    // Tells the parser which mount points are folders, so the test does not depend on the
    // machine's own files. Both binds come from disk 8:1: the file has to be dropped before
    // duplicates of that disk are looked for, or /etc/hosts would stand for it and /pics would be
    // lost.
    const auto isFolder = [](const QString& mp) { return mp != "/etc/hosts"; };
    expectRows(parseMountInfo(text, {}, {}, isFolder),
               {{"/", DriveFixed, true, "overlay"}, {"/pics", DriveFixed, true, "/dev/sda1"}});
}

TEST(DriveInfo, ListText)
{
    EXPECT_EQ(mounted("/", DriveFixed).listText(), "/");
    // A label follows the mount point in brackets; without one the mount point stands alone.
    EXPECT_EQ(mounted("/media/cd", DriveCDRom, true, "HOLIDAY 2003").listText(), "/media/cd [HOLIDAY 2003]");
    EXPECT_EQ(emptyOptical("/dev/sr0").listText(), "/dev/sr0");
}

TEST(DriveOf, LongestMountPointAtAComponentBoundary)
{
    // The list is neither sorted by length nor nested in order, so the match cannot rely on taking
    // the first or the last prefix.
    const QList<DriveInfo> list{mounted("/", DriveFixed), mounted("/media/cd", DriveCDRom),
                                mounted("/media/cd/inner", DriveRemovable), mounted("/home", DriveFixed),
                                emptyOptical("/dev/sr1")};
    // Each pair is a path and the drive wanted. "/media/cdx" starts with "/media/cd", but the next
    // character is not a slash, so it belongs to "/". Dots are resolved before matching:
    // "/home/../etc" is "/etc" and falls to the root, while "/home/me/../x" stays on /home. An
    // empty drive is found by its exact device, so sr10 does not match sr1.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/media/cd/a.jpg", "/media/cd"},
        {"/media/cd", "/media/cd"},
        {"/media/cd/", "/media/cd"},
        {"/media/cdx", "/"},
        {"/media/cdx/a.jpg", "/"},
        {"/media/cd/inner/x/y.png", "/media/cd/inner"},
        {"/media/cd/innerx", "/media/cd"},
        {"/home/me/../x", "/home"},
        {"/home/../etc", "/"},
        {"/homes", "/"},
        {"/", "/"},
        {"", "/"},
        {"/dev/sr1", "/dev/sr1"},
        {"/dev/sr10", "/"},
    };
    for (const auto& [path, want] : cases) {
        SCOPED_TRACE(path.toStdString());
        const DriveInfo d = driveOf(list, path);
        // An empty drive has no mount point, so the device is compared in its place.
        EXPECT_EQ(d.mountPoint.isEmpty() ? d.device : d.mountPoint, want);
    }
    // A list without "/" still has a root to hold everything else.
    const DriveInfo root = driveOf(QList<DriveInfo>{mounted("/home", DriveFixed)}, "/etc/hosts");
    EXPECT_EQ(root.mountPoint, "/");
    EXPECT_EQ(root.type, DriveFixed);
    EXPECT_TRUE(root.ready);
}

TEST_F(DrivesSlot, FakeDrivesDecideDriveOfAndNetworkPaths)
{
    auto fake = std::make_unique<FakeDrives>();
    fake->list = {mounted("/", DriveFixed), mounted("/net/photos", DriveNetwork), emptyOptical("/dev/sr0")};
    // The slot takes over the fake, so its list has to be filled before the move. The calls below
    // without a list argument look the drives up there.
    setDrives(std::move(fake));
    EXPECT_TRUE(isNetworkPath("/net/photos/2003/a.jpg"));
    EXPECT_TRUE(isNetworkPath("/net/photos"));
    // The same boundary rule as for driveOf: a name that merely begins like the share is not on
    // it.
    EXPECT_FALSE(isNetworkPath("/net/photosx"));
    EXPECT_FALSE(isNetworkPath("/home"));
    EXPECT_EQ(driveOf("/dev/sr0").type, DriveCDRom);
    EXPECT_FALSE(driveOf("/dev/sr0").ready);
}

TEST_F(DrivesSlot, RealDrivesListTheRootFirstAndReady)
{
    // With the slot empty, drives() gives the real service. What it lists depends on the machine,
    // so the checks are limited to what holds on any of them.
    setDrives(nullptr);
    const QList<DriveInfo> list = drives().drives();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list[0].mountPoint, "/");
    EXPECT_TRUE(list[0].ready);
    EXPECT_EQ(list[0].type, DriveFixed);
    for (const DriveInfo& d : list) {
        EXPECT_FALSE(d.listText().isEmpty());
        EXPECT_NE(d.fsType, "proc");
        EXPECT_NE(d.fsType, "tmpfs");
    }
    // /proc is a mount of its own, but it is left out of the list, so a path below it falls back
    // to the root.
    EXPECT_EQ(driveOf("/proc/self").mountPoint, "/");
}
