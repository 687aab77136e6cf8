#pragma once
#include <QString>

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

// Why something failed: a code the caller may branch on (0 when there is
// nothing to tell apart) and a text fit to show the user.
struct ResultError {
    int code = 0;
    QString text;
};

// The one shape of a failure: either a value or a ResultError. Test it with
// ok() or `if (result)` before reading value(). Result<> (void) only says
// whether it worked.
template <typename T = void>
class [[nodiscard]] Result {
public:
    using Error = ResultError;

    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {}

    static Result failure(QString text, int code = 0) { return Error{code, std::move(text)}; }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return *std::get_if<0>(&m_data); }
    const T& value() const& { assert(ok()); return *std::get_if<0>(&m_data); }
    T&& value() && { assert(ok()); return std::move(*std::get_if<0>(&m_data)); }
    // The value, or `fallback` after a failure (for callers that only need to know whether).
    T valueOr(T fallback) && { return ok() ? std::move(*std::get_if<0>(&m_data)) : std::move(fallback); }

    const Error& error() const { assert(!ok()); return *std::get_if<1>(&m_data); }
    const QString& errorText() const { return error().text; }
    int errorCode() const { return error().code; }

private:
    std::variant<T, Error> m_data;
};

template <>
class [[nodiscard]] Result<void> {
public:
    using Error = ResultError;

    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    static Result success() { return {}; }
    static Result failure(QString text, int code = 0) { return Error{code, std::move(text)}; }

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }

    const Error& error() const { assert(!ok()); return *m_error; }
    const QString& errorText() const { return error().text; }
    int errorCode() const { return error().code; }

private:
    std::optional<Error> m_error;
};
