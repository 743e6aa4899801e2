/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "remote/IVideoChatClient.h"

IVideoChatClient::~IVideoChatClient() = default;
