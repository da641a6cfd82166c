#pragma once
// Whether a back end's failure code means that the server's certificate was refused. A refused
// certificate is a sign that someone on the network path may be answering in the server's place.
namespace platform {

bool IsCurlCertificateFailure(unsigned long nCode);
bool IsHttplibCertificateFailure(unsigned long nCode);

}  // namespace platform
