/*
 * Checks that vb::ignoringErrors swallows a thrown vb::VbError after logging it once, while
 * standard logic errors go on to the caller. Both cases read the log through ErrorLog, which has
 * to be constructed before the call under test because it captures messages only during its own
 * lifetime.
 */
#include "runtime/VbError.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Collects what the error category logs while it lives, with the category's debug level on.
class ErrorLog {
public:
    ErrorLog() : previous_(qInstallMessageHandler(&ErrorLog::collect))
    {
        // The handler is installed before this pointer is set and removed before it is cleared, so
        // collect() can meet a null pointer but not a dangling one; its null check covers that
        // gap.
        current() = this;
        QLoggingCategory::setFilterRules(QStringLiteral("vedral.errors.debug=true"));
    }
    ~ErrorLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QStringList lines;

private:
    static ErrorLog*& current()
    {
        static ErrorLog* log = nullptr;
        return log;
    }
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& msg)
    {
        // Messages with no category or another one are dropped, so the line counts in the tests
        // cover the error category alone.
        if (current() && context.category && QLatin1String(context.category) == QLatin1String("vedral.errors"))
            current()->lines << msg;
    }
    QtMessageHandler previous_;
};

} // namespace

TEST(IgnoringErrors, ARuntimeErrorIsDroppedOnceLoggedWithItsNumberAndTheNextStepRuns)
{
    ErrorLog log;
    int steps = 0;
    vb::ignoringErrors([&] {
        ++steps;
        throw vb::VbError(vb::ErrFileNotFound, {}, QStringLiteral("Kill"));
    });
    vb::ignoringErrors([&] { ++steps; });
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.lines[0].contains(QLatin1String("53"))) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains(QLatin1String("File not found"))) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains(QLatin1String("Kill"))) << log.lines[0].toStdString();
}

TEST(IgnoringErrors, AProgrammingErrorIsNotSwallowed)
{
    ErrorLog log;
    EXPECT_THROW(vb::ignoringErrors([] { throw std::logic_error("bug"); }), std::logic_error);
    EXPECT_THROW(vb::ignoringErrors([] { throw std::out_of_range("index"); }), std::out_of_range);
    EXPECT_TRUE(log.lines.isEmpty()) << "what goes on to the caller is not reported as dropped";
}
