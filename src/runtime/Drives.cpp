#include "runtime/Drives.h"

#include <QDir>

namespace vedral {

QString DriveInfo::listText() const
{
    QString text = mountPoint.isEmpty() ? device : mountPoint;
    if (!label.isEmpty())
        text += QStringLiteral(" [") + label + QLatin1Char(']');
    return text;
}

namespace {

// The added "/" keeps the match to whole components: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
bool under(const QString& path, const QString& top) { return path == top || path.startsWith(top + QLatin1Char('/')); }

// Before the platform registers its drives: the root alone.
class RootOnly : public IDrives {
public:
    QList<DriveInfo> drives() override
    {
        DriveInfo root;
        root.mountPoint = QStringLiteral("/");
        return {root};
    }
};

DrivesMaker& realMaker()
{
    static DrivesMaker make = nullptr;
    return make;
}

std::unique_ptr<IDrives>& current()
{
    static std::unique_ptr<IDrives> impl;
    return impl;
}

} // namespace

DriveInfo driveOf(const QList<DriveInfo>& list, const QString& path)
{
    QString p = path;
    if (!p.isEmpty() && !p.startsWith(QLatin1Char('/')))
        p = QDir::current().absoluteFilePath(p);
    p = QDir::cleanPath(p);

    const DriveInfo* best = nullptr;
    qsizetype bestLen = -1;
    for (const DriveInfo& d : list) {
        // An optical drive without a disc has no mount point; its device path stands for it.
        const QString& top = d.mountPoint.isEmpty() ? d.device : d.mountPoint;
        if (top.isEmpty())
            continue;
        // The root needs its own test, since under() would look for paths that start with "//". An
        // empty path counts as lying on the root.
        const bool holds = top == QLatin1String("/") ? p.startsWith(QLatin1Char('/')) || p.isEmpty() : under(p, top);
        if (holds && top.size() > bestLen) {
            best = &d;
            bestLen = top.size();
        }
    }
    if (best)
        return *best;
    DriveInfo root;
    root.mountPoint = QStringLiteral("/");
    return root;
}

DriveInfo driveOf(const QString& path) { return driveOf(drives().drives(), path); }

bool isNetworkPath(const QString& path) { return driveOf(path).type == DriveNetwork; }

IDrives& drives()
{
    std::unique_ptr<IDrives>& impl = current();
    if (!impl && realMaker())
        impl = realMaker()();
    if (impl)
        return *impl;
    static RootOnly root;
    return root;
}

void setDrives(std::unique_ptr<IDrives> impl) { current() = std::move(impl); }

void setRealDrivesMaker(DrivesMaker make) { realMaker() = make; }

} // namespace vedral
