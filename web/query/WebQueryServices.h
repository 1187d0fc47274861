#pragma once

// The query engine's services as the web process has them, installed once at
// start-up before requests are served and shared by every worker thread (they keep
// no state): no message box and no question reaches anyone, so a message is only
// logged and a question (such as connecting a database the document names that the
// runner did not open) is refused; outside library calls follow the [Web] policy.
void InstallWebQueryServices();
