x := 'opennext {
(* open