/*
 * Pairs each Firebird handle type with the function ClientHandle is given to release it: an
 * attachment is detached, a transaction rolled back, a statement dropped and a service detached.
 */
#pragma once

#include "data/client/ClientHandle.h"
#include "data/client/ClientLibrary.h"

namespace korvat {

// The quiet ways to give each kind of handle back.
namespace handle_release {
// Each takes the library and the handle's address, and returns only the status code of its call.
ISC_STATUS detach(const ClientLibrary& client, isc_db_handle* handle);
ISC_STATUS rollback(const ClientLibrary& client, isc_tr_handle* handle);
ISC_STATUS dropStatement(const ClientLibrary& client, isc_stmt_handle* handle);
ISC_STATUS detachService(const ClientLibrary& client, isc_svc_handle* handle);
}  // namespace handle_release

using AttachmentHandle = ClientHandle<isc_db_handle, handle_release::detach>;
using TransactionHandle = ClientHandle<isc_tr_handle, handle_release::rollback>;
using StatementHandle = ClientHandle<isc_stmt_handle, handle_release::dropStatement>;
using ServiceHandle = ClientHandle<isc_svc_handle, handle_release::detachService>;

}  // namespace korvat
