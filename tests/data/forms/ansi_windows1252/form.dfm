object Form1: TForm1
  Caption = 'Größe €'
  Hint = 'plain'
end
