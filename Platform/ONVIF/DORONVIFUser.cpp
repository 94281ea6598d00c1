/*
 * Creates the ONVIFUser behind the interface, reading the request time-out from the settings anew
 * for each object.
 */
#include "ONVIF/DORONVIFUser.h"

#include "ONVIF/ONVIFUser.h"

namespace DORONVIFLibrary {

std::unique_ptr<IDORONVIFUser> CreateDORONVIFUser(std::string address, std::string user, std::string password)
{
    return std::make_unique<ONVIFUser>(std::move(address), std::move(user), std::move(password),
                                       ReadRequestTimeoutMs());
}

} // namespace DORONVIFLibrary
