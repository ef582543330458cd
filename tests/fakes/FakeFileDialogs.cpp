/*
 * Each dialog call logs its request, then takes the oldest scripted answer, so requests beyond the
 * script are still recorded.
 */
#include "fakes/FakeFileDialogs.h"

#include "runtime/VbError.h"

namespace vedral {

namespace {

template <class T>
T popFront(std::deque<T>& q, T def)
{
    // Calling front() on an empty deque is undefined, so an exhausted script gives def.
    if (q.empty())
        return def;
    T v = std::move(q.front());
    q.pop_front();
    return v;
}

} // namespace

QString FakeFileDialogs::BrowseForFolder(QWidget* owner, const QString& title)
{
    folderCalls.push_back({owner, title});
    return popFront(folders, QString());
}

OpenDialogResult FakeFileDialogs::ShowOpen(const OpenDialogRequest& request)
{
    openCalls.push_back(request);
    return popFront(openResults, OpenDialogResult{});
}

PrintDialogResult FakeFileDialogs::ShowPrint(const PrintDialogRequest& request)
{
    printCalls.push_back(request);
    return popFront(printResults, PrintDialogResult{});
}

int FakePrinterSettings::Duplex()
{
    // The flag outranks the stored value: setDuplex() does not clear it, so reading keeps failing
    // until the test does.
    if (duplexUnknown)
        throw vb::VbError(vb::ErrPrinter);
    return duplex;
}

} // namespace vedral
