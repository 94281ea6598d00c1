#pragma once

// The daemon's answer to each call, apart from any transport: what an endpoint serves. Every request is
// checked before it reaches the server, so that a caller can never make it read or write outside the buffers
// built for the call.
#include <memory>

#include "DrawingD2D/IoServer/Grpc/IoServerEndpoint.h"
#include "IoServer.grpc.pb.h"

namespace Drawing::Windows {

// The handlers take no notice of their server context: a null one will do.
std::unique_ptr<kova::ioserver::IoServer::Service> MakeIoServerService(std::shared_ptr<IIoServer> server,
                                                                       IoServerEndpoint::ChannelControl control);

} // namespace Drawing::Windows
