#include "app/design/write_state.h"

#include "app/design/texts.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"

#include <QtCore/QPointer>

namespace tolvane {

QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        return error.message();
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what()).trimmed();
        if (!text.isEmpty())
            return text;
    } catch (...) { }
    return appText("Failure", "The operation could not be completed.");
}

WriteState::WriteState(QObject *parent) : QObject(parent) { }

QCoro::Task<> WriteState::run(Work work, Work then)
{
    const QPointer<WriteState> self(this);
    if (inFlight_++ == 0)
        failedWhileBusy_ = false;
    setBusy(true);
    setSaved(false);

    std::optional<QString> failure;
    try {
        if (work)
            co_await work();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return; // the screen went away meanwhile

    if (failure) {
        failedWhileBusy_ = true;
        setError(failure);
        setSaved(false);
    } else {
        // A save that overlapped a failed one does not hide that failure.
        if (!failedWhileBusy_) {
            setError(std::nullopt);
            setSaved(true);
        }
        if (then) {
            try {
                co_await then();
            } catch (const std::exception &error) {
                qCCritical(async::workLog, "save follow-up failed: %s", error.what());
            } catch (...) {
                qCCritical(async::workLog, "save follow-up failed with an unknown exception");
            }
            if (!self)
                co_return;
        }
    }
    setBusy(--inFlight_ > 0);
}

void WriteState::setError(const std::optional<QString> &error)
{
    async::setProperty(this, error_, error, &WriteState::errorChanged);
}

void WriteState::setBusy(bool busy)
{
    async::setProperty(this, busy_, busy, &WriteState::busyChanged);
}

void WriteState::setSaved(bool saved)
{
    async::setProperty(this, saved_, saved, &WriteState::savedChanged);
}

} // namespace tolvane
