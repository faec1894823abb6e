#include "voce_address_book.h"

namespace qv {

namespace {

class NoAddressBook final : public AddressBook {
public:
    QCoro::Task<bool> requestPermission() override { co_return false; }
    QCoro::Task<QList<AddressBookContact>> readContacts() override { co_return {}; }
};

}  // namespace

const state::Provider<std::shared_ptr<AddressBook>> addressBookProvider{
    "addressBookProvider", [](state::Ref) -> std::shared_ptr<AddressBook> { return std::make_shared<NoAddressBook>(); }};

}  // namespace qv
