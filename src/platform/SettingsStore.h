#pragma once
// The per-user settings store of the application "Vedral": texts by section and key.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace vedral {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // The stored text, or the default when the section or key is missing (or the store is unreadable).
    virtual QString GetSetting(const QString& section, const QString& key, const QString& def = {}) = 0;
    // Stores the text; throws vb::VbError when the store cannot be written.
    virtual void SaveSetting(const QString& section, const QString& key, const QString& value) = 0;
    // Removes the key; throws vb::VbError(5) when it does not exist (or the store cannot be written).
    virtual void DeleteSetting(const QString& section, const QString& key) = 0;
    // The keys of a section in stored order.
    virtual QStringList GetAllKeys(const QString& section) = 0;
    // From BeginBatch to the matching CommitBatch, saves and deletes are gathered and then written at once
    // (reads meanwhile see them); CommitBatch throws vb::VbError when that write fails. AbandonBatch drops
    // what was gathered. Batches nest: the outermost one writes. A store that writes at once ignores them.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}
    virtual void AbandonBatch() {}
};

// Gathers the store's writes for one scope: commit() writes them; leaving the scope without it drops them.
class SettingsBatch {
public:
    explicit SettingsBatch(ISettingsStore& store) : store_(store) { store_.BeginBatch(); }
    ~SettingsBatch()
    {
        if (open_)
            store_.AbandonBatch();
    }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    void commit()
    {
        open_ = false;
        store_.CommitBatch();
    }

private:
    ISettingsStore& store_;
    bool open_ = true;
};

ISettingsStore& settingsStore();
void setSettingsStore(std::unique_ptr<ISettingsStore> impl);

// The INI file at $XDG_CONFIG_HOME/Vedral/Vedral.ini (or the given file); every write is atomic, and a
// file without write permission is never replaced (error 70).
// Sections and keys match ignoring case and keep the spelling of their first save; values come back
// exactly as saved. With no file given, the default file is looked up at each call.
std::unique_ptr<ISettingsStore> makeIniSettingsStore(const QString& file = {});
// $XDG_CONFIG_HOME (default ~/.config) & "/Vedral/Vedral.ini".
QString defaultSettingsFile();

// In memory, for tests; failNextSaves makes that many saves throw.
class MemorySettingsStore : public ISettingsStore {
public:
    QString GetSetting(const QString& section, const QString& key, const QString& def = {}) override;
    void SaveSetting(const QString& section, const QString& key, const QString& value) override;
    void DeleteSetting(const QString& section, const QString& key) override;
    QStringList GetAllKeys(const QString& section) override;
    std::map<QString, std::map<QString, QString>> data;
    int failNextSaves = 0; // that many saves throw vb::VbError(75)

private:
    std::map<QString, QStringList> order_; // keys in the order they were first saved
};

} // namespace vedral
