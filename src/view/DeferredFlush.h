#pragma once
// Work the view batches until control returns to the event loop.
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

namespace view {

// Runs its flush once control is back in the event loop, however often it was asked for
// meanwhile: a list filled row by row, or a form whose controls are made one by one, is
// brought up to date once. The owner may also flush at once (when something needs the
// widgets now); the run still waiting then finds nothing to do. The flush runs in the thread
// and lifetime of context, which owns this object.
class DeferredFlush {
public:
    DeferredFlush(QObject* context, std::function<void()> flush) : context_(context), flush_(std::move(flush)) {}
    DeferredFlush(const DeferredFlush&) = delete;
    DeferredFlush& operator=(const DeferredFlush&) = delete;

    void request()
    {
        if (posted_) return;
        posted_ = true;
        QMetaObject::invokeMethod(context_, [this] {
            posted_ = false;
            flush_();
        }, Qt::QueuedConnection);
    }

private:
    QObject* context_;
    std::function<void()> flush_;
    bool posted_ = false;
};

} // namespace view
