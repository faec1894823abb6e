#pragma once
// The device's address book as the phone page reads it. No desktop plug-in serves one, so the
// app's book refuses the permission and the page shows its denied state; tests hand in a fake.

#include <QList>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

#include "base/container.h"

namespace qv {

struct AddressBookNumber {
    QString number;
    QString labelKind;    // "mobile", "home", … or "custom"
    QString customLabel;  // only for "custom"
};

struct AddressBookContact {
    QString displayName;
    QList<AddressBookNumber> numbers;
};

class AddressBook {
public:
    virtual ~AddressBook() = default;
    // True when reading is allowed.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Every contact with its phone numbers, no photos, by display name.
    virtual QCoro::Task<QList<AddressBookContact>> readContacts() = 0;
};

extern const state::Provider<std::shared_ptr<AddressBook>> addressBookProvider;

}  // namespace qv
