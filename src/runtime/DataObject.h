#pragma once
// What a drop carries: a list of files (format 15) and/or a text (format 1).
#include <QStringList>

class QMimeData;

namespace vb {

constexpr int vbCFText = 1;
constexpr int vbCFFiles = 15;

struct DataObject {
    QStringList Files; // local paths
    QString Text;
    bool hasText = false;

    bool GetFormat(int format) const;
    QString GetData(int format) const; // text for format 1
};

// Local-file URLs become files; a text of file URIs also becomes files.
DataObject dataObjectFrom(const QMimeData* mime);

} // namespace vb
