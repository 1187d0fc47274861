/*
 * Builds a login from the configuration and turns to the saved ones only when that gives two empty
 * texts.
 */
#include "web/application/WebDatabaseLogin.h"
#include "core/common/Scrambler.h"
#include "core/common/db/Mapper.h"
#include "core/repository/webrelease/WebConfigTable.h"

TWebDatabaseLogin WebDatabaseLogin(const TWebConfig& config)
{
    TWebDatabaseLogin login{config.UserName, UnscrambleStored(config.Password, ScramblerKeySetting())};
    // A password without a user name also counts as a login.
    if (!login.UserName.isEmpty() || !login.Password.isEmpty())
        return login;
    TDBMapper mapper(nullptr, false);
    if (mapper.LocateName(config.Alias)) {
        login.UserName = mapper.GetUserName();
        login.Password = mapper.GetPassword();
    }
    return login;
}
