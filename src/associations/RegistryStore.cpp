/*
 * Imitates a registry with one JSON file per root, each holding a tree of named keys and values.
 * Every FileRegistry operation loads the file, walks the tree along a backslash-separated path
 * and, after a change, writes the whole tree back, so nothing is cached between calls. The free
 * functions at the end work on a RegKey, which is only a root, a path and an open flag, and pass
 * the work to the current registry. Key and value names are compared without regard to case but
 * keep the spelling they were created with.
 */
#include "associations/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <vector>

namespace vedral {

namespace {

// Children are held by value, so a pointer from child or find is good only until the vector that
// holds the node changes.
struct Node {
    QString name;
    // In order of creation; the entry with the empty name is the key's default value.
    std::vector<std::pair<QString, QString>> values;
    std::vector<Node> keys;

    Node* child(const QString& n)
    {
        for (Node& k : keys)
            if (k.name.compare(n, Qt::CaseInsensitive) == 0)
                return &k;
        return nullptr;
    }
};

Node fromJson(const QJsonObject& o)
{
    Node n;
    n.name = o.value(QStringLiteral("name")).toString();
    const QJsonObject values = o.value(QStringLiteral("values")).toObject();
    // Objects come back sorted; the stored "order" keeps the spelling and order of first creation.
    for (const QJsonValue& v : o.value(QStringLiteral("valueOrder")).toArray()) {
        // Only names in valueOrder are loaded: a value missing from that list is dropped, and a
        // listed name without a value gets "".
        const QString name = v.toString();
        n.values.emplace_back(name, values.value(name).toString());
    }
    for (const QJsonValue& k : o.value(QStringLiteral("keys")).toArray())
        n.keys.push_back(fromJson(k.toObject()));
    return n;
}

QJsonObject toJson(const Node& n)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), n.name);
    QJsonObject values;
    // Kept apart because a QJsonObject sorts its names; fromJson needs this list to find the
    // values again.
    QJsonArray order;
    for (const auto& [name, data] : n.values) {
        values.insert(name, data);
        order.append(name);
    }
    o.insert(QStringLiteral("values"), values);
    o.insert(QStringLiteral("valueOrder"), order);
    QJsonArray keys;
    for (const Node& k : n.keys)
        keys.append(toJson(k));
    o.insert(QStringLiteral("keys"), keys);
    return o;
}

// Empty parts are skipped, so a leading, trailing or doubled backslash makes no difference:
// "\A\\B\" gives A and B.
QStringList parts(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

// Reads a tree; false when the file exists but is not a tree of ours (it must then stay as it is).
bool load(const QString& file, Node& root)
{
    root = Node{};
    QFile f(file);
    // A missing file is an empty tree and no failure, which lets the first createKey make the
    // file.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // Callers give up on false and do not save, so a file that cannot be parsed is not
    // overwritten.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    root = fromJson(doc.object());
    return true;
}

bool save(const QString& file, const Node& root)
{
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(toJson(root)).toJson(QJsonDocument::Indented));
    // The old file is replaced only here, and only if all the writing succeeded.
    return f.commit();
}

// An empty path gives the root itself, which deleteKey relies on for top-level keys.
Node* find(Node& root, const QString& path)
{
    Node* n = &root;
    for (const QString& p : parts(path)) {
        n = n->child(p);
        if (!n)
            return nullptr;
    }
    return n;
}

ServiceSlot<IRegistry>& slot()
{
    static ServiceSlot<IRegistry> s([] { return std::unique_ptr<IRegistry>(new FileRegistry()); });
    return s;
}

} // namespace

IRegistry& registry() { return slot().get(); }
void setRegistry(std::unique_ptr<IRegistry> impl) { slot().set(std::move(impl)); }

QString defaultClassesRootFile()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Vedral/registry.json");
}

QString defaultLocalMachineFile()
{
    // The first non-empty folder of the list is used: "/a:/b" gives /a/Vedral/registry.json.
    QString base = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
    if (base.isEmpty())
        base = QStringLiteral("/etc/xdg");
    return base + QStringLiteral("/Vedral/registry.json");
}

// The two names must stand in the order of the RegRoot values, because files_ is indexed by root.
FileRegistry::FileRegistry(QString classesRootFile, QString localMachineFile)
    : files_{std::move(classesRootFile), std::move(localMachineFile)}
{
}

QString FileRegistry::fileOf(RegRoot root) const
{
    // An empty name means the default path, worked out on each call, so a later change of the
    // environment takes effect.
    if (!files_[root].isEmpty())
        return files_[root];
    return root == HKEY_CLASSES_ROOT ? defaultClassesRootFile() : defaultLocalMachineFile();
}

bool FileRegistry::createKey(RegRoot root, const QString& path)
{
    Node tree;
    if (!load(fileOf(root), tree))
        return false;
    // An existing key counts as success even under a read-only root, as nothing has to be written.
    if (find(tree, path))
        return true;
    if (readOnly_[root] || parts(path).isEmpty())
        return false;
    Node* n = &tree;
    for (const QString& p : parts(path)) {
        Node* c = n->child(p);
        if (!c) {
            n->keys.push_back(Node{p, {}, {}});
            // Taken after push_back, which may move the siblings; n itself lives one level up and
            // stays put. With A present, the path A\B\C adds B and C and is saved once.
            c = &n->keys.back();
        }
        n = c;
    }
    return save(fileOf(root), tree);
}

bool FileRegistry::keyExists(RegRoot root, const QString& path)
{
    Node tree;
    return load(fileOf(root), tree) && find(tree, path) != nullptr;
}

bool FileRegistry::setValue(RegRoot root, const QString& path, const QString& name, const QString& value)
{
    Node tree;
    if (readOnly_[root] || !load(fileOf(root), tree))
        return false;
    Node* n = find(tree, path);
    // The key has to exist already; it is not created here.
    if (!n)
        return false;
    bool found = false;
    for (auto& [vn, data] : n->values)
        if (vn.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the data changes, so the name keeps its first spelling and its place in the
            // order.
            data = value;
            found = true;
            break;
        }
    if (!found)
        n->values.emplace_back(name, value);
    return save(fileOf(root), tree);
}

std::optional<QString> FileRegistry::value(RegRoot root, const QString& path, const QString& name)
{
    Node tree;
    if (!load(fileOf(root), tree))
        return std::nullopt;
    Node* n = find(tree, path);
    if (!n)
        return std::nullopt;
    for (const auto& [vn, data] : n->values)
        if (vn.compare(name, Qt::CaseInsensitive) == 0)
            return data;
    // Lets a caller tell a missing value from one that is present but empty.
    return std::nullopt;
}

bool FileRegistry::deleteKey(RegRoot root, const QString& path)
{
    Node tree;
    if (readOnly_[root] || !load(fileOf(root), tree))
        return false;
    QStringList p = parts(path);
    // An empty path would mean the root, which cannot be deleted.
    if (p.isEmpty())
        return false;
    const QString last = p.takeLast();
    // For a single part the joined path is empty and the parent is the root.
    Node* parent = find(tree, p.join(QLatin1Char('\\')));
    if (!parent)
        return false;
    for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it)
        if (it->name.compare(last, Qt::CaseInsensitive) == 0) {
            // Takes all subkeys along. The iterator is invalid afterwards, so the loop is left at
            // once.
            parent->keys.erase(it);
            return save(fileOf(root), tree);
        }
    return false;
}

bool CreateRegKey(RegRoot root, const QString& keyPath, const QString& subKey, RegKey& key)
{
    // Reset first, so that a failed call leaves the caller with a closed key.
    key = RegKey{};
    if (keyPath.isEmpty())
        return false;
    QString sub = subKey;
    if (sub.startsWith(QLatin1Char('\\')))
        sub.remove(0, 1);
    // One leading backslash of the subkey is dropped above, so A with "\B" and A with "B" both
    // give A\B.
    const QString path = sub.isEmpty() ? keyPath : keyPath + QLatin1Char('\\') + sub;
    if (!registry().createKey(root, path))
        return false;
    key = RegKey{root, path, true};
    return true;
}

bool SetRegString(const RegKey& key, const QString& valueName, const QString& value)
{
    if (!key.open)
        return false;
    return registry().setValue(key.root, key.path, valueName, value);
}

QString GetRegDefault(const RegKey& key)
{
    constexpr int BufferSize = 255;
    if (!key.open)
        return {};
    const std::optional<QString> v = registry().value(key.root, key.path, QString());
    // The text and its terminating null must fit the buffer: 254 characters are returned, 255 give
    // "".
    if (!v || v->size() + 1 > BufferSize)
        return {};
    // The text ends at an embedded null, as a C string would.
    const int nul = v->indexOf(QChar(0));
    return nul < 0 ? *v : v->left(nul);
}

bool DeleteRegKey(RegRoot root, const QString& keyPath) { return registry().deleteKey(root, keyPath); }

bool CloseRegKey(RegKey& key)
{
    // Noted before the reset, so closing a key a second time returns false.
    const bool wasOpen = key.open;
    key = RegKey{};
    return wasOpen;
}

} // namespace vedral
