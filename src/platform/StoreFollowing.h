#pragma once
#include <QString>
#include <QVariantMap>

#include <type_traits>

// The one rule of a window that holds a copy of stored values while it is open
// (an editor, a pane, a picker): what the user has not changed there follows the
// store; what the user changed stays, and is written at the window's end to the
// record it was changed for; nothing the user did not change is written back.
//
// Each held value is a pair: `shown` (what the window shows, the user's edits
// included) and `loaded` (what the store held when the window last looked). A
// value is the user's change while the two differ. Header only, any thread.
namespace StoreFollowing {

// True when the user changed the value in the window.
template <class T>
bool changed(const T& shown, const T& loaded) {
    return !(shown == loaded);
}

// The store now holds `stored`: a value the user left alone shows it.
template <class T>
void follow(T& shown, T& loaded, const std::type_identity_t<T>& stored) {
    if (!changed(shown, loaded)) shown = stored;
    loaded = stored;
}

// A record held as a map, field by field: a field missing on one side reads as
// an invalid QVariant.
inline void followFields(QVariantMap& shown, QVariantMap& loaded, const QVariantMap& stored) {
    QStringList keys = shown.keys() + loaded.keys() + stored.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        if (changed(shown.value(key), loaded.value(key))) continue;
        if (stored.contains(key)) shown.insert(key, stored.value(key));
        else shown.remove(key);
    }
    loaded = stored;
}

// The record to write at the window's end: the record as the store holds it
// now, with the fields the user changed in the window laid over it.
inline QVariantMap withChangedFields(QVariantMap stored, const QVariantMap& shown, const QVariantMap& loaded) {
    QStringList keys = shown.keys() + loaded.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        if (!changed(shown.value(key), loaded.value(key))) continue;
        if (shown.contains(key)) stored.insert(key, shown.value(key));
        else stored.remove(key);
    }
    return stored;
}

}  // namespace StoreFollowing
