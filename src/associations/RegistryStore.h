#pragma once
// The class registrations: two key trees (per-user classes and machine-wide), each key with named string values
// ("" is the key's default value) and subkeys. Key and value names match ignoring case and keep the spelling of
// their first creation. Every call reports failure only through its result.
#include "platform/ServiceSlot.h"

#include <QString>
#include <memory>
#include <optional>

namespace vedral {

enum RegRoot { HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE };

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // Creates the key and the missing keys above it; true when it exists afterwards.
    virtual bool createKey(RegRoot root, const QString& path) = 0;
    virtual bool keyExists(RegRoot root, const QString& path) = 0;
    // Writes a string value of an existing key.
    virtual bool setValue(RegRoot root, const QString& path, const QString& name, const QString& value) = 0;
    // nullopt when the key or the value is missing or the tree cannot be read.
    virtual std::optional<QString> value(RegRoot root, const QString& path, const QString& name) = 0;
    // Deletes the key with all its subkeys; false when it does not exist.
    virtual bool deleteKey(RegRoot root, const QString& path) = 0;
};

IRegistry& registry();
void setRegistry(std::unique_ptr<IRegistry> impl);

// $XDG_CONFIG_HOME (default ~/.config) & "/Vedral/registry.json".
QString defaultClassesRootFile();
// The first folder of $XDG_CONFIG_DIRS (default /etc/xdg) & "/Vedral/registry.json".
QString defaultLocalMachineFile();

// A JSON file per tree, written atomically. Empty file names look the default files up at each call.
// A tree whose file exists but cannot be parsed is never overwritten: writes to it fail.
class FileRegistry : public IRegistry {
public:
    explicit FileRegistry(QString classesRootFile = {}, QString localMachineFile = {});
    bool createKey(RegRoot root, const QString& path) override;
    bool keyExists(RegRoot root, const QString& path) override;
    bool setValue(RegRoot root, const QString& path, const QString& name, const QString& value) override;
    std::optional<QString> value(RegRoot root, const QString& path, const QString& name) override;
    bool deleteKey(RegRoot root, const QString& path) override;
    // Tests: a tree that refuses every write, as the machine-wide one does for an ordinary user.
    void setReadOnly(RegRoot root, bool readOnly) { readOnly_[root] = readOnly; }
    QString fileOf(RegRoot root) const;

private:
    QString files_[2];
    bool readOnly_[2] = {false, false};
};

// The key handle of the registry procedures: the open key's root and full path.
struct RegKey {
    RegRoot root = HKEY_CLASSES_ROOT;
    QString path;
    bool open = false;
};

// False at once when keyPath is ""; drops one leading "\" of subKey; opens root\keyPath\subKey
// (root\keyPath when subKey is ""), creating it when missing.
bool CreateRegKey(RegRoot root, const QString& keyPath, const QString& subKey, RegKey& key);
// Writes a string value ("" = the default value); false without an open key.
bool SetRegString(const RegKey& key, const QString& valueName, const QString& value);
// The key's default value cut at its first NUL; "" when missing, on failure, or when it does not fit the
// 255-character buffer (the end mark takes one place, so 255 characters or more read as "").
QString GetRegDefault(const RegKey& key);
// Deletes root\keyPath with all its subkeys.
bool DeleteRegKey(RegRoot root, const QString& keyPath);
bool CloseRegKey(RegKey& key);

} // namespace vedral
