#pragma once

// The shape of a message's value, as a table row gives it.
enum class RemoteValueKind {
    Ignored,   // anything, or nothing, after the ":"
    Truth,     // Y, y, T, t or 1 to 9 first: true
    Integer,
    Decimal,
    Text,      // everything up to the next ":" (which cannot be part of it)
    Integers,  // `items` integers separated by ","
    Decimals,  // `items` decimals separated by ","
};
