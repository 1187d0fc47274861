#pragma once

class TWebAppSite;

// The cases both databases run, each on a prepared site (QTest failures stop them).
// The login table: one message and one page for an unknown user and a wrong
// password, a legacy password upgraded, a new session id and a "登录" row, no row
// for a guest, and a second login replacing role and groups.
void CheckLoginTable(TWebAppSite& site);
// Two hosts: a folder added to the stored tree shows on host B after a login on A;
// a user whose role changed loses the session on a host that never read the row.
void CheckTwoHosts(TWebAppSite& site);
