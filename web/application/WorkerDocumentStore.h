#pragma once

// The database layer's document store and login prompt as the web needs them:
// installed once when the extension starts.
// - The store forwards every call to a repository store of the calling worker
//   thread, made on its first use there and freed with the thread, since a
//   repository store's connections belong to one thread.
// - The login prompt never asks (nobody sits at the server): a connection that
//   would need a login typed fails with the database's message instead.
void InstallWebDocumentStore();
