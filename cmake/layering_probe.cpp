// Empty on purpose: the layering probe is a shared library made of one
// folder's whole archive, linked with --no-undefined, so that the folder's
// code can only reach what the folder declares.
