#pragma once

// Why the codec refused a message from the remote: the code of the
// ResultError a parse gives. The text beside it says the same for a log.
enum class RemoteParseError : int {
    NoSeparator = 1,      // no ":": the protocol ignores such a text
    UnknownCode = 2,      // a code no table holds (from 30 up, negative, too long)
    NotANumber = 3,       // a number was expected and the value holds none
    OutOfRange = 4,       // a number outside what the code allows
    WrongItemCount = 5,   // a pair or list with too few or too many items
    ExtraField = 6,       // more ":" fields than the form allows
    TooManyItems = 7,     // a batch holding more items than any real one
    TooLong = 8,          // more bytes than one write carries
    NotUtf8 = 9,          // received bytes that are no UTF-8 text
};
