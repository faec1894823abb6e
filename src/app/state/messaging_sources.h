#pragma once
// The messaging's data sources: the REST clients of mail, WhatsApp, contacts, the voice line and
// the operator, and the cloud reads of contacts, conversations, the voice line's setup and calls
// and the signed-in operator's status. A caller of a client, or of the operator's status,
// includes its header from data/.

#include <QList>
#include <QString>

#include <memory>

#include "base/container.h"
#include "models/contact.h"
#include "models/voce.h"
#include "models/wa.h"

namespace qv {

class ContactsRepository;
class MailRepository;
class OperatorRepository;
class OperatorStatus;
class VoceRepository;
class WaRepository;

// REST clients, rebuilt with every new API client.
extern const state::Provider<std::shared_ptr<ContactsRepository>> contactsRepositoryProvider;
extern const state::Provider<std::shared_ptr<MailRepository>> mailRepositoryProvider;
extern const state::Provider<std::shared_ptr<OperatorRepository>> operatorRepositoryProvider;
extern const state::Provider<std::shared_ptr<VoceRepository>> voceRepositoryProvider;
extern const state::Provider<std::shared_ptr<WaRepository>> waRepositoryProvider;

// Cloud reads: loaded when first watched, disposed with their last watcher.
extern const state::FutureFamily<QString, QList<ContactRow>> contactsProvider;
extern const state::FutureFamily<QString, QList<WaConversation>> waConversationsProvider;
extern const state::FutureFamily<QString, VoceConfigView> voceConfigProvider;
extern const state::FutureFamily<QString, QList<VoceCallRow>> voceCallsProvider;
// The signed-in operator's own status: the same whatever site is selected (data/operator_repository.h).
extern const state::FutureProvider<OperatorStatus> operatorStatusProvider;

}  // namespace qv
