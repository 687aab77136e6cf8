#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Lets callbacks that may outlive their owner notice that it is gone. The
// owner keeps a guard as its last member (so it goes first); a callback keeps
// a weak token, or is wrapped, and does nothing once the guard is revoked or
// destroyed. An owner whose destructor still does work revokes the guard at
// its start, so nothing queued runs against a half-torn-down object.
//
// Threads: tokens may be checked, copied and dropped on any thread, and the
// check is atomic. The guard does not wait for a callback that already passed
// its check: a callback that uses its owner must run on the thread that
// destroys it (as the main queue does), or the owner must stop the thread
// that calls it before it goes. Take tokens while the owner is known to live.
class LifetimeGuard {
public:
    class Token {
    public:
        Token() = default;  // already expired
        bool expired() const { return !m_state.lock(); }

    private:
        friend class LifetimeGuard;
        explicit Token(std::weak_ptr<const void> state) : m_state(std::move(state)) {}
        std::weak_ptr<const void> m_state;
    };

    // Calls its function while the token lives; afterwards a call does nothing.
    template <typename F>
    class Guarded {
    public:
        Guarded(Token token, F f) : m_token(std::move(token)), m_f(std::move(f)) {}
        template <typename... Args>
        void operator()(Args&&... args) {
            if (!m_token.expired()) std::invoke(m_f, std::forward<Args>(args)...);
        }
        template <typename... Args>
        void operator()(Args&&... args) const {
            if (!m_token.expired()) std::invoke(m_f, std::forward<Args>(args)...);
        }

    private:
        Token m_token;
        F m_f;
    };

    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;
    // The tokens follow the guard; those of a guard assigned over expire.
    LifetimeGuard(LifetimeGuard&&) noexcept = default;
    LifetimeGuard& operator=(LifetimeGuard&&) noexcept = default;

    Token token() const { return Token(m_state); }
    template <typename F>
    Guarded<std::decay_t<F>> wrap(F&& f) const {
        return Guarded<std::decay_t<F>>(token(), std::forward<F>(f));
    }
    // Expires every token before the guard itself goes.
    void revoke() { m_state.reset(); }
    bool revoked() const { return !m_state; }

private:
    std::shared_ptr<const void> m_state = std::make_shared<const char>(0);
};
