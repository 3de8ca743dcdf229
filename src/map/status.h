#pragma once

#include <QString>

namespace mapkit {

// The outcome of an operation that can fail: ok, or an error text for the user.
class Status
{
public:
    Status() = default;
    static Status ok() { return {}; }
    // code: a number the caller can tell failures apart by (0 when it does not matter).
    static Status error(const QString &text, int code = 0)
    {
        Status s;
        s.mError = text.isEmpty() ? QStringLiteral("error") : text;
        s.mCode = code;
        return s;
    }

    bool isOk() const { return mError.isEmpty(); }
    explicit operator bool() const { return isOk(); }
    QString errorString() const { return mError; }
    int code() const { return mCode; }

private:
    QString mError;
    int mCode = 0;
};

} // namespace mapkit
