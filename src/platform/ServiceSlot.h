#pragma once
// One outside service: the real implementation by default, replaceable by a fake in tests.
#include <functional>
#include <memory>

namespace vedral {

template <class I>
class ServiceSlot {
public:
    explicit ServiceSlot(std::function<std::unique_ptr<I>()> makeReal) : makeReal_(std::move(makeReal)) {}
    I& get()
    {
        if (!impl_)
            impl_ = makeReal_();
        return *impl_;
    }
    // Installs an implementation (a fake); nullptr goes back to the real one.
    void set(std::unique_ptr<I> impl) { impl_ = std::move(impl); }

private:
    std::function<std::unique_ptr<I>()> makeReal_;
    std::unique_ptr<I> impl_;
};

} // namespace vedral
